#pragma once
// What the log-in tells the server about the machine it runs on. Reading any of it may fail
// (no rights, a virtual machine without a disk serial, no network): the value is then sent
// empty and the log-in goes on.

#include <QString>
#include <functional>

struct MachineIds {
    QString HDDID;
    QString CPUID;
    QString PRODUCTID;
    QString WANIP;
    QString LANIP;
};

// The operating system's product id: the registry's ProductId on Windows, /etc/machine-id
// (or /var/lib/dbus/machine-id) elsewhere. Empty when none can be read. It is never sent as
// it is (other programs use it as the machine's identity): see keyedProductId.
QString operatingSystemProductId();

// PRODUCTID as the server gets it: HMAC-SHA256 of the raw id under the installation's machine
// key, as 64 lower-case hexadecimal digits. Stable for one installation on one machine, and
// useless for recognising the machine anywhere else. Empty when the id or the key is.
QString keyedProductId(const QString& rawId, const QByteArray& key);
// The installation's machine key: [Kurulum] MakineAnahtari of dir/Program.ini, 32 random bytes
// made the first time. Empty when it can be neither read nor written.
QByteArray installationMachineKey(const QString& dir);
// The first non-loopback IPv4 address of an interface that is up; empty when there is none.
QString localIpAddress();

// Every identifier; the public address is asked of echoAddress only when it is not empty.
// The readers are replaceable so that a failing one can be shown not to stop the others.
struct MachineIdReaders {
    std::function<QString()> disk, processor, product, lan;
    std::function<QString(const QString&)> publicAddress;
    static MachineIdReaders system();
};
MachineIds machineIdentifiers(const QString& echoAddress,
                              const MachineIdReaders& readers = MachineIdReaders::system());

// Machine identification over fixture system folders.
#include "util/machine_info.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One fake disk. A null serial or udev leaves that file unwritten, while an empty value would
// still create it.
struct BlockDevice {
    QString name;
    QByteArray dev;    // "major:minor"
    QByteArray serial; // device/serial, when the driver offers one
    QByteArray udev;   // udev database entry
    bool removable = false;
};

// /sys/block and /run/udev/data stand-ins.
void buildSystem(const QTemporaryDir& root, const QList<BlockDevice>& devices) {
    // Mirrors /sys/block and the udev data folder inside the temporary root.
    QDir(root.path()).mkpath(QStringLiteral("sys/block"));
    QDir(root.path()).mkpath(QStringLiteral("udev"));
    // QVERIFY inside a void lambda only returns from the lambda, so the loop continues after a
    // failed open.
    const auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    for (const BlockDevice& d : devices) {
        const QString dir = root.filePath(QStringLiteral("sys/block/") + d.name);
        QDir().mkpath(dir + QStringLiteral("/device"));
        write(dir + QStringLiteral("/dev"), d.dev + '\n');
        write(dir + QStringLiteral("/removable"), d.removable ? "1\n" : "0\n");
        if (!d.serial.isNull())
            write(dir + QStringLiteral("/device/serial"), d.serial);
        if (!d.udev.isNull())
            write(root.filePath(QStringLiteral("udev/b")) + QString::fromLatin1(d.dev), d.udev);
    }
}

// Two processors; only the first has a model name line.
const QByteArray kCpuInfo =
    "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
    "model name\t: Intel(R) Core(TM) i5-8500 CPU @ 3.00GHz\nstepping\t: 10\n"
    "cpu MHz\t\t: 3000.000\nflags\t\t: fpu vme de pse tsc msr\nbogomips\t: 6000.00\n\n"
    "processor\t: 1\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
    "stepping\t: 10\ncpu MHz\t\t: 3000.000\nflags\t\t: fpu vme de pse tsc msr\n\n";

} // namespace

// Registered so a list of BlockDevice can be a QTest data column.
Q_DECLARE_METATYPE(BlockDevice)

class TestMachineInfo : public QObject {
    Q_OBJECT

private slots:
    void diskSerial_data();
    void diskSerial();
    void processorId_data();
    void processorId();
    void processorIdOfThisMachineIsStable();
};

void TestMachineInfo::diskSerial_data() {
    QTest::addColumn<QList<BlockDevice>>("devices");
    QTest::addColumn<QString>("expected");
    // The loop device has a serial of its own yet must never be chosen.
    const BlockDevice loop{QStringLiteral("loop0"), "7:0", "LOOPSERIAL", QByteArray(), false};
    const BlockDevice sata{
        QStringLiteral("sda"), "8:0", QByteArray(),
        "S:disk/by-id/ata-X\nE:ID_SERIAL=Samsung_SSD_860_S3Z2\nE:ID_SERIAL_SHORT=S3Z2NB0K 123-456_A\n",
        false};
    const BlockDevice nvme{QStringLiteral("nvme0n1"), "259:0", "  S4EWNX0R123456  \n", QByteArray(), false};
    const BlockDevice usb{QStringLiteral("sdb"), "8:16", QByteArray(), "E:ID_SERIAL_SHORT=USBSTICK1\n", true};
    const BlockDevice virt{QStringLiteral("hda"), "3:0", QByteArray(), "E:ID_PATH=virtio\n", false};
    const BlockDevice noShort{QStringLiteral("sdc"), "8:32", QByteArray(), "E:ID_SERIAL=WDC_WD10-EZEX_WX11\n",
                              false};

    // The short serial "S3Z2NB0K 123-456_A" loses its spaces and underscores but keeps the hyphen,
    // and loop0 is skipped despite its serial.
    QTest::newRow("udev short serial, reduced") << QList<BlockDevice>{loop, sata} << "S3Z2NB0K123-456A";
    // The result is nvme0n1's serial with its surrounding blanks and newline trimmed, not sda's.
    QTest::newRow("first disk in order wins") << QList<BlockDevice>{sata, nvme} << "S4EWNX0R123456";
    // The removable USB disk and the loop device are both skipped, so no serial is found.
    QTest::newRow("removable and virtual skipped") << QList<BlockDevice>{loop, usb} << QString();
    // hda has neither a serial file nor a serial in udev; sdc has no ID_SERIAL_SHORT, so its
    // ID_SERIAL is used with underscores removed.
    QTest::newRow("disk without serial passed over")
        << QList<BlockDevice>{virt, noShort} << "WDCWD10-EZEXWX11";
    QTest::newRow("no disks") << QList<BlockDevice>{} << QString();
}

void TestMachineInfo::diskSerial() {
    QFETCH(QList<BlockDevice>, devices);
    QFETCH(QString, expected);
    QTemporaryDir root;
    buildSystem(root, devices);
    // Both folders are passed in, so no real system folder is read.
    QCOMPARE(diskSerialFromSystem(root.filePath(QStringLiteral("sys/block")),
                                  root.filePath(QStringLiteral("udev"))),
             expected);
}

void TestMachineInfo::processorId_data() {
    QTest::addColumn<QByteArray>("cpuInfo");
    QTest::addColumn<bool>("sameAsReference");
    QByteArray otherClock = kCpuInfo;
    // Only the clock speed and bogomips values differ from the reference.
    otherClock.replace("3000.000", "800.123");
    otherClock.replace("6000.00", "1600.25");
    QByteArray otherModel = kCpuInfo;
    otherModel.replace("stepping\t: 10", "stepping\t: 11");
    QByteArray otherSecondCore = kCpuInfo;
    // Only the second processor's vendor differs.
    otherSecondCore.replace("processor\t: 1\nvendor_id\t: GenuineIntel",
                            "processor\t: 1\nvendor_id\t: Other");
    QByteArray otherFlags = kCpuInfo;
    otherFlags.replace("flags\t\t: fpu vme de pse tsc msr\nbogomips",
                       "flags\t\t: fpu vme de pse tsc msr avx\nbogomips");

    QTest::newRow("clock speed does not count") << otherClock << true;
    QTest::newRow("only the first processor counts") << otherSecondCore << true;
    QTest::newRow("another stepping") << otherModel << false;
    QTest::newRow("other features") << otherFlags << false;
}

void TestMachineInfo::processorId() {
    QFETCH(QByteArray, cpuInfo);
    QFETCH(bool, sameAsReference);
    const QString reference = processorIdFromCpuInfo(kCpuInfo);
    // The reference id is four groups of eight upper-case hex digits joined by hyphens.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{8}){3}$")).match(reference).hasMatch());
    QCOMPARE(processorIdFromCpuInfo(cpuInfo) == reference, sameAsReference);
    // Empty input, or input without the fields the id is built from, gives an empty id.
    QCOMPARE(processorIdFromCpuInfo(QByteArray()), QString());
    QCOMPARE(processorIdFromCpuInfo("processor : 0\nbogomips : 1\n"), QString());
}

void TestMachineInfo::processorIdOfThisMachineIsStable() {
    // Reads this machine's real processor: the id must be non-empty and identical on a second
    // call.
    const QString id = IslemciKimligi();
    QVERIFY(!id.isEmpty());
    QCOMPARE(IslemciKimligi(), id);
}

// No QApplication widgets are needed, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestMachineInfo)
#include "tst_machine_info.moc"

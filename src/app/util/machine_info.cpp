/*
 * Derives two machine identifiers for terminal binding: a fixed disk's serial number and a
 * processor fingerprint. They are read from the Windows device and CPUID interfaces, or from
 * Linux's /sys, udev data and /proc/cpuinfo. The Linux readers take their roots as arguments, so
 * the same parsing runs over fixture folders. The disk search stops at the first device that
 * yields a non-empty serial. The processor text is MD5-hashed by hashedGroups into dashed hex
 * groups, so only fields that stay the same between starts may feed it. Both return empty, never
 * fail, when nothing can be read.
 */
#include "util/machine_info.h"

#include "util/utilities.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <array>

#ifdef Q_OS_WIN
#include <vector>
#include <windows.h>
#include <winioctl.h>
#if defined(_MSC_VER)
#include <intrin.h>
#elif defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif
#endif

namespace {

// Small system files only; a bounded read keeps a strange file from costing anything.
QByteArray readSmallFile(const QString& path, qint64 limit = 64 * 1024) {
    // A file that cannot be opened yields an empty array, which every caller takes as nothing
    // found.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(limit);
}

// Devices that are never the machine's own fixed disk.
bool isVirtualOrRemovable(const QString& sysBlock, const QString& name) {
    // Matched as name prefixes, so "loop0", "sr0" or "dm-1" are skipped; a name that passes is
    // still checked against its removable flag.
    static const std::array<const char*, 9> skipped = {"loop", "ram", "dm-", "sr", "zram",
                                                       "md",   "nbd", "fd",  "zd"};
    for (const char* prefix : skipped) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    // sysfs writes "1" and a line break for removable media, hence the trim; an unreadable flag
    // counts as a fixed disk.
    return readSmallFile(sysBlock + QLatin1Char('/') + name + QLatin1String("/removable")).trimmed() == "1";
}

QString udevSerial(const QString& udevData, const QByteArray& majorMinor) {
    if (majorMinor.isEmpty())
        return {};
    // majorMinor is the device's "dev" text such as "8:0", which gives the udev record "b8:0".
    const QByteArray data = readSmallFile(udevData + QLatin1String("/b") + QString::fromLatin1(majorMinor));
    QByteArray serialShort, serial;
    // The short serial wins over the full one whichever line comes first; 18 and 12 are the
    // lengths of the two prefixes.
    for (const QByteArray& line : data.split('\n')) {
        if (line.startsWith("E:ID_SERIAL_SHORT="))
            serialShort = line.mid(18);
        else if (line.startsWith("E:ID_SERIAL="))
            serial = line.mid(12);
    }
    return QString::fromUtf8(serialShort.isEmpty() ? serial : serialShort);
}

QString hashedGroups(const QByteArray& identification) {
    const QByteArray hex =
        QCryptographicHash::hash(identification, QCryptographicHash::Md5).toHex().toUpper();
    QStringList groups;
    // MD5 gives 16 bytes, which is 32 hex digits, so this yields four groups of eight joined by
    // dashes.
    for (int i = 0; i < hex.size(); i += 8)
        groups.append(QString::fromLatin1(hex.mid(i, 8)));
    return groups.join(QLatin1Char('-'));
}

#ifdef Q_OS_WIN
QString windowsDiskSerial() {
    // Drives 0 to 7 are tried in order, and the first with a non-empty serial wins.
    for (int i = 0; i < 8; ++i) {
        const std::wstring path = L"\\\\.\\PhysicalDrive" + std::to_wstring(i);
        // Access 0 asks for no read or write rights, only a handle through which the device can be
        // queried.
        HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            continue;
        STORAGE_PROPERTY_QUERY query{};
        query.PropertyId = StorageDeviceProperty;
        query.QueryType = PropertyStandardQuery;
        std::vector<char> buffer(4096, 0);
        DWORD returned = 0;
        const BOOL ok = DeviceIoControl(handle, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query),
                                        buffer.data(), DWORD(buffer.size()), &returned, nullptr);
        CloseHandle(handle);
        // The handle is closed right after the query and before the checks that may continue the
        // loop, so every opened drive is closed.
        if (!ok || returned < sizeof(STORAGE_DEVICE_DESCRIPTOR))
            continue;
        const auto* descriptor = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer.data());
        const DWORD offset = descriptor->SerialNumberOffset;
        // Offset 0 means the device reports no serial; an offset at or past `returned` would point
        // outside the filled part of the buffer.
        if (offset == 0 || offset >= returned)
            continue;
        const char* text = buffer.data() + offset;
        qsizetype length = 0;
        // The length stops at the terminator or at the end of the returned bytes, whichever comes
        // first.
        while (offset + length < returned && text[length] != '\0')
            ++length;
        const QString serial = SadeceHarfRakam(QString::fromLatin1(text, length));
        if (!serial.isEmpty())
            return serial;
    }
    return {};
}

QByteArray windowsCpuIdentification() {
    std::array<int, 4> regs{};
#if defined(_MSC_VER)
    // Leaf 0 gives the vendor text in EBX, EDX and ECX, in that order, which is why regs 1, 3 and
    // 2 are appended below.
    __cpuid(regs.data(), 0);
#elif defined(__i386__) || defined(__x86_64__)
    __cpuid(0, regs[0], regs[1], regs[2], regs[3]);
#else
    // Without CPUID there is nothing to read; the caller turns the empty array into an empty id.
    return {};
#endif
    QByteArray vendor;
    vendor.append(reinterpret_cast<const char*>(&regs[1]), 4);
    vendor.append(reinterpret_cast<const char*>(&regs[3]), 4);
    vendor.append(reinterpret_cast<const char*>(&regs[2]), 4);
#if defined(_MSC_VER)
    // Leaf 1 gives the processor signature in EAX and its feature flags in EDX and ECX.
    __cpuid(regs.data(), 1);
#elif defined(__i386__) || defined(__x86_64__)
    __cpuid(1, regs[0], regs[1], regs[2], regs[3]);
#endif
    // EBX of leaf 1 holds the APIC id of the core that ran this, so it is left out.
    return vendor + '|' + QByteArray::number(quint32(regs[0]), 16) + '|' +
           QByteArray::number(quint32(regs[3]), 16) + '|' + QByteArray::number(quint32(regs[2]), 16);
}
#endif

} // namespace

QString diskSerialFromSystem(const QString& sysBlock, const QString& udevData) {
    QStringList names =
        QDir(sysBlock).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (isVirtualOrRemovable(sysBlock, name))
            continue;
        const QString device = sysBlock + QLatin1Char('/') + name;
        QString serial =
            SadeceHarfRakam(QString::fromUtf8(readSmallFile(device + QLatin1String("/device/serial"))));
        // When sysfs has no serial file, the udev record is asked instead, keyed by the device's
        // major:minor text.
        if (serial.isEmpty())
            serial = SadeceHarfRakam(
                udevSerial(udevData, readSmallFile(device + QLatin1String("/dev")).trimmed()));
        if (!serial.isEmpty())
            return serial;
    }
    return {};
}

QString processorIdFromCpuInfo(const QByteArray& cpuInfo) {
    // Fields that do not change while the machine runs (clock speed and the like are left out).
    static const std::array<const char*, 12> stableKeys = {
        "vendor_id",       "cpu family",       "model",       "model name", "stepping",     "flags",
        "CPU implementer", "CPU architecture", "CPU variant", "CPU part",   "CPU revision", "Features"};
    QByteArray identification;
    const QList<QByteArray> lines = cpuInfo.split('\n');
    bool seenFirst = false;
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        // Leading blank lines are skipped; the first blank line after content ends the first
        // processor's block, so the lines repeated for other cores are never added.
        if (trimmed.isEmpty()) {
            if (seenFirst)
                break; // the first processor's block ends here
            continue;
        }
        seenFirst = true;
        const qsizetype colon = trimmed.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = trimmed.left(colon).trimmed();
        // Keys must match exactly, case included; a line "model name : X" adds "model name=X" and
        // a line break, in file order.
        for (const char* stable : stableKeys) {
            if (key == stable) {
                identification += key + '=' + trimmed.mid(colon + 1).trimmed() + '\n';
                break;
            }
        }
    }
    // With no stable key found the id is empty rather than a hash of nothing.
    if (identification.isEmpty())
        return {};
    return hashedGroups(identification);
}

QString DiskSeriNo() {
#ifdef Q_OS_WIN
    return windowsDiskSerial();
#else
    return diskSerialFromSystem(QStringLiteral("/sys/block"), QStringLiteral("/run/udev/data"));
#endif
}

QString IslemciKimligi() {
#ifdef Q_OS_WIN
    const QByteArray identification = windowsCpuIdentification();
    return identification.isEmpty() ? QString() : hashedGroups(identification);
#else
    // The 1 MiB limit leaves room for the per-core repetition on machines with many cores, though
    // only the first block is used.
    return processorIdFromCpuInfo(readSmallFile(QStringLiteral("/proc/cpuinfo"), 1024 * 1024));
#endif
}

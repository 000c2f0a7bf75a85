#pragma once
// Machine identification for the login's terminal binding.

#include <QByteArray>
#include <QString>

// Serial number of the first fixed disk that reports one, reduced by SadeceHarfRakam; empty
// when none can be read.
QString DiskSeriNo();
// A text identifying the processor, in dash-separated groups of hexadecimal digits; the same
// on every start of the same machine. Empty when nothing identifying can be read.
QString IslemciKimligi();

// The Linux readers behind them, over an injectable system root (tests use fixture folders):
// sysBlock is /sys/block, udevData is /run/udev/data.
QString diskSerialFromSystem(const QString& sysBlock, const QString& udevData);
// From the text of /proc/cpuinfo: the first processor's stable identification lines, hashed.
QString processorIdFromCpuInfo(const QByteArray& cpuInfo);

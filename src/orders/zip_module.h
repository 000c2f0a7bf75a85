#pragma once
// The zip reader behind the import of XLSX part lists: the shared module korventa_zip (libzip),
// loaded when a user first reads an XLSX file (util/loadable_module.h). Reading only; entries are
// unpacked as they are read. Header only: the module implements it, the part-list reader
// (orders/part_list_reader.h) uses it.

#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <memory>

constexpr char kZipModuleName[] = "korventa_zip";

// One entry, unpacked as it is read.
class ZipEntryReader {
public:
    virtual ~ZipEntryReader() = default;
    // Up to `max` bytes into `data`: the count read, 0 at the end, -1 when the entry is damaged.
    virtual qint64 read(char* data, qint64 max) = 0;
};

class ZipArchiveReader {
public:
    virtual ~ZipArchiveReader() = default;
    // Whether the archive holds an entry of that name (UTF-8); its unpacked size in *size when the
    // archive says (else -1).
    virtual bool contains(const QByteArray& name, qint64* size) = 0;
    // The entry opened for reading; null when it cannot be opened.
    virtual std::unique_ptr<ZipEntryReader> open(const QByteArray& name) = 0;
};

class ZipModule {
public:
    virtual ~ZipModule() = default;
    // The archive in a file, read from the file as its parts are needed; null when it is no zip.
    virtual std::unique_ptr<ZipArchiveReader> openFile(const QString& path) = 0;
    // The archive in memory; the archive keeps its own reference to the bytes. Null when it is no
    // zip.
    virtual std::unique_ptr<ZipArchiveReader> openBytes(const QByteArray& bytes) = 0;
};

#define KorventaZipModule_iid "com.korventa.ZipModule/1"
Q_DECLARE_INTERFACE(ZipModule, KorventaZipModule_iid)

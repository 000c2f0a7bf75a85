// The module korventa_zip: zip archives through libzip, for the import of XLSX part lists.

#include "orders/zip_module.h"

#include <QFile>
#include <QObject>
#include <limits>
#include <zip.h>

namespace {

// Owns one opened archive entry and closes it when destroyed.
class LibzipEntry final : public ZipEntryReader {
public:
    explicit LibzipEntry(zip_file_t* file) : file_(file) {}
    LibzipEntry(const LibzipEntry&) = delete;
    LibzipEntry& operator=(const LibzipEntry&) = delete;
    ~LibzipEntry() override { zip_fclose(file_); }

    // Returns what zip_fread gives: the number of bytes read, 0 at the end of the entry, or -1 on
    // error.
    qint64 read(char* data, qint64 max) override { return qint64(zip_fread(file_, data, zip_uint64_t(max))); }

private:
    zip_file_t* file_;
};

class LibzipArchive final : public ZipArchiveReader {
public:
    // `bytes`: the archive's memory, when it is read from memory; kept as long as the archive.
    LibzipArchive(zip_t* zip, QByteArray bytes) : zip_(zip), bytes_(std::move(bytes)) {}
    LibzipArchive(const LibzipArchive&) = delete;
    LibzipArchive& operator=(const LibzipArchive&) = delete;
    // Opened read-only: discarding writes nothing.
    ~LibzipArchive() override { zip_discard(zip_); }

    // Returns false when the archive has no entry by that name. Otherwise the size is set to -1
    // when libzip gives no size or the size does not fit in qint64.
    bool contains(const QByteArray& name, qint64* size) override {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.constData(), 0, &st) != 0)
            return false;
        *size = (st.valid & ZIP_STAT_SIZE) && st.size <= zip_uint64_t(std::numeric_limits<qint64>::max())
                    ? qint64(st.size)
                    : -1;
        return true;
    }

    std::unique_ptr<ZipEntryReader> open(const QByteArray& name) override {
        zip_file_t* f = zip_fopen(zip_, name.constData(), 0);
        if (!f)
            return nullptr;
        return std::make_unique<LibzipEntry>(f);
    }

private:
    zip_t* zip_;
    // Holds the buffer that a memory source reads in place. It is empty for archives opened from a
    // file.
    QByteArray bytes_;
};

} // namespace

class ZipReaderModule final : public QObject, public ZipModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorventaZipModule_iid)
    Q_INTERFACES(ZipModule)

public:
    std::unique_ptr<ZipArchiveReader> openFile(const QString& path) override {
        int code = 0;
        // encodeName turns the path into the local file-system encoding. The libzip error code is
        // not used; a null archive alone means failure.
        zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!zip)
            return nullptr;
        return std::make_unique<LibzipArchive>(zip, QByteArray());
    }

    std::unique_ptr<ZipArchiveReader> openBytes(const QByteArray& bytes) override {
        zip_error_t error;
        zip_error_init(&error);
        // With a last argument of 0, libzip does not free the buffer, so the bytes must stay alive
        // for as long as the archive does.
        zip_source_t* source =
            zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
        zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        zip_error_fini(&error);
        if (!zip) {
            // zip_open_from_source takes the source only when it succeeds, so after a failed open
            // the source is freed here.
            if (source)
                zip_source_free(source);
            return nullptr;
        }
        // The source reads the bytes in place: the archive keeps them.
        return std::make_unique<LibzipArchive>(zip, bytes);
    }
};

#include "zip_reader_module.moc"

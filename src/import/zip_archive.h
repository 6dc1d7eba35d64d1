#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

class QBuffer;
class QuaZip;
class QuaZipFile;

namespace importer {

class ZipEntry;

// A zip file (.docx, .xlsx) read from memory with limits, so that a crafted
// file (a zip bomb, a huge sheet) is refused with a message instead of
// filling memory: entries, bytes per entry, bytes in all and the packing ratio
// are bounded, counted as the bytes come out rather than taken from headers.
class ZipArchive {
public:
    struct Limits {
        int entries = 20000;
        qint64 entryBytes = 256ll * 1024 * 1024;
        qint64 totalBytes = 512ll * 1024 * 1024;
        // Unpacked over packed, once an entry has given a megabyte; both
        // counted as the entry streams.
        qint64 ratio = 200;
    };

    // Throws ImportError naming `shownName` when the bytes are no zip.
    ZipArchive(const QByteArray& bytes, const QString& shownName);
    ZipArchive(const QByteArray& bytes, const QString& shownName, const Limits& limits);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    const QString& shownName() const { return shownName_; }
    bool contains(const QString& entry) const;
    // The entry's bytes; throws ImportError when a limit is passed or the
    // entry is damaged or missing.
    QByteArray read(const QString& entry);
    // The entry as a device to stream from, so that a large part is never
    // held whole; it may be read while other entries are. Throws ImportError
    // when the entry is missing. A limit passed or damage found ends the
    // stream early: ZipEntry::checkRefusal() then throws.
    std::unique_ptr<ZipEntry> open(const QString& entry);

private:
    friend class ZipEntry;
    [[noreturn]] void refuse(const QString& entry, const QString& why) const;

    QByteArray bytes_;
    QString shownName_;
    Limits limits_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QuaZip> zip_;
    qint64 bytesRead_ = 0;
};

// One entry of a ZipArchive being unpacked, with a reader of its own over the
// archive's bytes, counted against the archive's limits.
class ZipEntry : public QIODevice {
public:
    ZipEntry(ZipArchive& archive, const QString& entry);
    ~ZipEntry() override;

    // Throws ImportError when the entry passed a limit or is damaged.
    void checkRefusal() const;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    ZipArchive& archive_;
    QString entry_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QuaZip> zip_;
    std::unique_ptr<QuaZipFile> file_;
    qint64 packedStart_ = 0;
    qint64 unpacked_ = 0;
    bool ended_ = false;
    QString refusal_;
};

} // namespace importer

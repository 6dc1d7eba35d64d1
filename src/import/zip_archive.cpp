#include "import/zip_archive.h"

#include "import/bank_import.h"

#include <QBuffer>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace importer {

ZipArchive::ZipArchive(const QByteArray& bytes, const QString& shownName)
    : ZipArchive(bytes, shownName, Limits{}) {}

ZipArchive::ZipArchive(const QByteArray& bytes, const QString& shownName, const Limits& limits)
    : bytes_(bytes)
    , shownName_(shownName)
    , limits_(limits)
    , buffer_(std::make_unique<QBuffer>(&bytes_))
    , zip_(std::make_unique<QuaZip>(buffer_.get())) {
    if (!zip_->open(QuaZip::mdUnzip))
        throw ImportError(
            QStringLiteral("“%1”不是有效的 Office 文件（无法按压缩包读取）。").arg(shownName_));
    if (zip_->getEntriesCount() > limits_.entries)
        throw ImportError(QStringLiteral("“%1”中的文件过多（%2 个），不像是题库文件，未读取。")
                              .arg(shownName_)
                              .arg(zip_->getEntriesCount()));
}

ZipArchive::~ZipArchive() {
    zip_->close();
}

bool ZipArchive::contains(const QString& entry) const {
    return zip_->setCurrentFile(entry);
}

void ZipArchive::refuse(const QString& entry, const QString& why) const {
    throw ImportError(QStringLiteral("“%1”中的“%2”%3，未读取。").arg(shownName_, entry, why));
}

QByteArray ZipArchive::read(const QString& entry) {
    const std::unique_ptr<ZipEntry> stream = open(entry);
    QByteArray content;
    char block[64 * 1024];
    qint64 got = 0;
    while ((got = stream->read(block, sizeof block)) > 0)
        content.append(block, got);
    stream->checkRefusal();
    return content;
}

std::unique_ptr<ZipEntry> ZipArchive::open(const QString& entry) {
    if (!contains(entry))
        refuse(entry, QStringLiteral("不存在"));
    return std::make_unique<ZipEntry>(*this, entry);
}

ZipEntry::ZipEntry(ZipArchive& archive, const QString& entry)
    : archive_(archive)
    , entry_(entry)
    , buffer_(std::make_unique<QBuffer>(&archive.bytes_))
    , zip_(std::make_unique<QuaZip>(buffer_.get())) {
    if (!zip_->open(QuaZip::mdUnzip) || !zip_->setCurrentFile(entry))
        archive_.refuse(entry, QStringLiteral("不存在"));
    file_ = std::make_unique<QuaZipFile>(zip_.get());
    if (!file_->open(QIODevice::ReadOnly))
        archive_.refuse(entry, QStringLiteral("无法解压"));
    packedStart_ = buffer_->pos();
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

ZipEntry::~ZipEntry() {
    if (file_ && file_->isOpen())
        file_->close();
    zip_->close();
}

void ZipEntry::checkRefusal() const {
    if (!refusal_.isEmpty())
        archive_.refuse(entry_, refusal_);
}

qint64 ZipEntry::readData(char* data, qint64 maxSize) {
    if (ended_)
        return -1;
    const auto end = [&](const QString& why) -> qint64 {
        ended_ = true;
        if (refusal_.isEmpty())
            refusal_ = why;
        return -1;
    };
    const qint64 got = file_->read(data, maxSize);
    if (got < 0)
        return end(QStringLiteral("已损坏"));
    if (got == 0) {
        ended_ = true;
        file_->close();
        if (file_->getZipError() != UNZ_OK)
            return end(QStringLiteral("已损坏（校验失败）"));
        return -1;
    }
    unpacked_ += got;
    archive_.bytesRead_ += got;
    const ZipArchive::Limits& limits = archive_.limits_;
    if (unpacked_ > limits.entryBytes || archive_.bytesRead_ > limits.totalBytes)
        return end(QStringLiteral("解压后过大"));
    // What the unpacking took from the archive so far: a bomb shows its
    // ratio from its first megabyte, however large it is packed.
    const qint64 packed = std::max<qint64>(buffer_->pos() - packedStart_, 1);
    if (unpacked_ > 1024 * 1024 && unpacked_ / packed > limits.ratio)
        return end(QStringLiteral("压缩比异常（可能是压缩炸弹）"));
    return got;
}

} // namespace importer

#include "import/office_xml.h"

#include "import/zip_archive.h"

#include <QStringList>
#include <QUrl>

namespace importer {

QString attribute(const QXmlStreamReader& reader, const char16_t* localName) {
    for (const QXmlStreamAttribute& a : reader.attributes())
        if (a.name() == QStringView(localName))
            return a.value().toString();
    return {};
}

QString packagePath(const QString& partPath, const QString& target) {
    // Targets are URIs: "%2e%2e" climbs as ".." does.
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.isEmpty() || decoded.contains(QLatin1Char(':')) ||
        decoded.contains(QLatin1Char('\\')) || decoded.startsWith(QStringLiteral("//")))
        return {};
    QStringList parts;
    if (!decoded.startsWith(QLatin1Char('/'))) {
        parts = partPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            parts.removeLast(); // the part's own name
    }
    for (const QString& part : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QStringLiteral("..") && parts.isEmpty())
            return {};
        if (part == QStringLiteral(".."))
            parts.removeLast();
        else if (part != QStringLiteral("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

std::map<QString, QString> relationshipsOf(ZipArchive& zip, const QString& partPath) {
    const qsizetype slash = partPath.lastIndexOf(QLatin1Char('/'));
    const QString relsPath = partPath.left(slash + 1) + QStringLiteral("_rels/") +
                             partPath.mid(slash + 1) + QStringLiteral(".rels");
    std::map<QString, QString> targets;
    if (!zip.contains(relsPath))
        return targets;
    QXmlStreamReader reader(zip.read(relsPath));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QStringLiteral("Relationship") ||
            attribute(reader, u"TargetMode") == QStringLiteral("External"))
            continue;
        targets[attribute(reader, u"Id")] = packagePath(partPath, attribute(reader, u"Target"));
    }
    return targets;
}

QString shownPictureSuffix(const QString& path) {
    static const QStringList shown = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("gif"),
                                      QStringLiteral("bmp"),  QStringLiteral("webp"),
                                      QStringLiteral("svg")};
    const QString name = path.section(QLatin1Char('/'), -1);
    if (!name.contains(QLatin1Char('.')))
        return {};
    const QString suffix = name.section(QLatin1Char('.'), -1).toLower();
    if (!shown.contains(suffix))
        return {};
    return suffix == QStringLiteral("jpeg") ? QStringLiteral("jpg") : suffix;
}

PackagePicture packagePicture(ZipArchive& zip, const QString& path, const QString& program) {
    if (path.isEmpty())
        return {{}, QStringLiteral("图片的位置指向文件之外，未导入该图片。")};
    if (!zip.contains(path))
        return {{}, QStringLiteral("文件中缺少图片“%1”，未导入该图片。").arg(path)};
    const QString suffix = shownPictureSuffix(path);
    if (suffix.isEmpty())
        return {
            {},
            QStringLiteral("图片格式“%1”不能在页面上显示，未导入该图片；请在 %2 中另存为 "
                           "PNG 或 JPEG 图片后再插入。")
                .arg(path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), -1), program)};
    return {{zip.read(path), suffix}, {}};
}

} // namespace importer

#include "import/office_xml.h"

#include "import/bank_import.h"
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

QString xmlProblem(const QXmlStreamReader& reader) {
    // The messages of the reader, by how they start; arguments in them are
    // names from the file, left out.
    static const std::pair<const char*, const char16_t*> known[] = {
        {"Entity expands to more characters", u"实体展开后超过长度上限（可能是恶意构造的文件）"},
        {"Recursive entity", u"实体递归引用自身"},
        {"Entity '", u"引用了未声明的实体"},
        {"Invalid entity value", u"实体的值无效"},
        {"Reference to unparsed entity", u"引用了未解析的实体"},
        {"Reference to external entity", u"属性中引用了外部实体"},
        {"Invalid character reference", u"字符引用无效"},
        {"Encountered incorrectly encoded", u"含有编码错误的内容"},
        {"Invalid XML character", u"含有 XML 不允许的字符"},
        {"Opening and ending tag mismatch", u"开始标记与结束标记不匹配"},
        {"Premature end of document", u"内容不完整（文件可能被截断）"},
        {"Extra content at end of document", u"文档结尾之后还有多余的内容"},
        {"Sequence ']]>' not allowed", u"内容中出现了不允许的“]]>”"},
        {"Namespace prefix", u"使用了未声明的命名空间前缀"},
        {"Illegal namespace declaration", u"命名空间声明无效"},
        {"Attribute '", u"同一属性出现了两次"},
        {"Invalid XML name", u"元素或属性的名称无效"},
        {"Invalid XML version", u"XML 版本无效"},
        {"Unsupported XML version", u"不支持的 XML 版本"},
        {"Invalid attribute in XML declaration", u"XML 声明中的属性无效"},
        {"Standalone accepts only", u"XML 声明中的 standalone 值无效"},
        {"XML declaration not at start", u"XML 声明不在文档开头"},
        {"Start tag expected", u"缺少开始标记"},
        {"Invalid document", u"文档无效"},
        {"Length of XML attribute name exceeds", u"属性名称过长"},
        {"Unexpected", u"出现了意外的字符"},
        {"Expected", u"缺少应有的字符"},
    };
    const QString message = reader.errorString();
    QString why;
    for (const auto& [start, words] : known)
        if (message.startsWith(QLatin1String(start))) {
            why = QString::fromUtf16(words);
            break;
        }
    if (why.isEmpty()) {
        switch (reader.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            why = QStringLiteral("内容不完整（文件可能被截断）");
            break;
        case QXmlStreamReader::UnexpectedElementError:
            why = QStringLiteral("含有意外的元素");
            break;
        default:
            why = QStringLiteral("格式不正确");
        }
    }
    return QStringLiteral("%1，在第 %2 行第 %3 列")
        .arg(why)
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

void refuseDamagedPart(const ZipArchive& zip, const QString& part, const QXmlStreamReader& reader,
                       const ZipEntry* entry) {
    // A stream cut short by a limit reads as a truncated part: the limit is
    // what to name.
    if (entry)
        entry->checkRefusal();
    if (reader.hasError())
        throw ImportError(QStringLiteral("“%1”中的“%2”已损坏（%3），未读取。")
                              .arg(zip.shownName(), part, xmlProblem(reader)));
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
    refuseDamagedPart(zip, relsPath, reader);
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

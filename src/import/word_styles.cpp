#include "import/word_styles.h"

#include "import/office_xml.h"
#include "import/zip_archive.h"

#include <QXmlStreamReader>
#include <set>

namespace importer {

namespace {

// Chains of real documents are a few styles long; a longer one is made up.
constexpr int deepestChain = 50;

bool isOn(const QString& flag) {
    return flag == QStringLiteral("1") || flag == QStringLiteral("true") ||
           flag == QStringLiteral("on");
}

} // namespace

int wordListLevel(const QString& value) {
    bool ok = false;
    const int level = value.toInt(&ok);
    return ok && level >= 0 && level < 9 ? level : -1;
}

WordStyles::WordStyles(ZipArchive& zip, const QString& path) {
    if (!zip.contains(path))
        return;
    QXmlStreamReader reader(zip.read(path));
    Style* style = nullptr;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QStringLiteral("style"))
            style = nullptr;
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        if (name == QStringLiteral("style")) {
            style = nullptr;
            const QString id = attribute(reader, u"styleId");
            if (attribute(reader, u"type") != QStringLiteral("paragraph") || id.isEmpty())
                continue;
            style = &styles_[id];
            if (isOn(attribute(reader, u"default")) && defaultStyle_.isEmpty())
                defaultStyle_ = id;
        } else if (!style) {
            continue;
        } else if (name == QStringLiteral("pPrChange") || name == QStringLiteral("rPr")) {
            // Properties before a tracked change, and those of characters,
            // number nothing.
            reader.skipCurrentElement();
        } else if (name == QStringLiteral("basedOn")) {
            style->basedOn = attribute(reader, u"val");
        } else if (name == QStringLiteral("numId")) {
            style->numId = attribute(reader, u"val");
        } else if (name == QStringLiteral("ilvl")) {
            style->level = wordListLevel(attribute(reader, u"val"));
        }
    }
    refuseDamagedPart(zip, path, reader);
}

WordStyles::Numbering WordStyles::numberingOf(const QString& styleId) {
    const QString id = styles_.count(styleId) ? styleId : defaultStyle_;
    if (id.isEmpty())
        return {};
    if (const auto known = resolved_.find(id); known != resolved_.end())
        return known->second;
    return resolved_[id] = resolve(id);
}

WordStyles::Numbering WordStyles::resolve(const QString& styleId) const {
    Numbering numbering;
    std::set<QString> seen;
    // Each property comes from the nearest style in the chain that sets it.
    for (QString id = styleId; !id.isEmpty();) {
        if (!seen.insert(id).second || int(seen.size()) > deepestChain)
            return {};
        const auto style = styles_.find(id);
        if (style == styles_.end())
            break;
        if (numbering.numId.isEmpty() && !style->second.numId.isEmpty()) {
            numbering.numId = style->second.numId;
            numbering.numberedStyle = id;
        }
        if (numbering.level == -2)
            numbering.level = style->second.level;
        id = style->second.basedOn;
    }
    return numbering;
}

} // namespace importer

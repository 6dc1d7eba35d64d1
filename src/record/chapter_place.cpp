#include "record/chapter_place.h"

#include "store/tree_statements.h"

#include <QStringList>

namespace record {

QString chapterPlaceName(const QString& topName, const QString& sectionName,
                         const QString& chapterName) {
    QStringList parts;
    for (const QString& name : {topName, sectionName, chapterName})
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            parts << trimmed;
    return parts.join(QStringLiteral(" › "));
}

QString chapterPlaceName(store::Bank& bank, qint64 chapterId) {
    const auto chapter = store::nodeById(bank, chapterId);
    if (!chapter)
        return {};
    const auto section =
        chapter->parentid != 0 ? store::nodeById(bank, chapter->parentid) : std::nullopt;
    const auto top =
        section && section->parentid != 0 ? store::nodeById(bank, section->parentid) : std::nullopt;
    return chapterPlaceName(top ? top->nodename : QString(),
                            section ? section->nodename : QString(), chapter->nodename);
}

} // namespace record

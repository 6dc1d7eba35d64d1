#pragma once

#include "store/bank.h"

#include <QString>

// Chapters of different papers or sections often share a name ("第 1～100
// 题"): out of the tree, a chapter is named with its place in it.
namespace record {

// "top › section › chapter"; blank names are left out.
QString chapterPlaceName(const QString& topName, const QString& sectionName,
                         const QString& chapterName);

// The place name of the chapter `chapterId` as the bank holds it; empty when
// there is no such node. Throws StoreError.
QString chapterPlaceName(store::Bank& bank, qint64 chapterId);

} // namespace record

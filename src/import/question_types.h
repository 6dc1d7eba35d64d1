#pragma once

#include <QString>
#include <optional>
#include <vector>

// The names documents give question types, in a heading of a Word or text
// paper or in a workbook's type column: one table for every format.
namespace importer {

struct TypeName {
    QString name; // as written, full width folded: "A3/A4型题", "综合分析选择题"
    int groupType;
};

// Every name the table knows, longer names before the shorter ones they start with.
const std::vector<TypeName>& typeNames();

// The type name standing in `folded` (full width folded) at `from`: a name
// of the table, or, for the letter types, the name without its closing 题
// ("A3/A4型"). Empty when none stands there.
std::optional<TypeName> typeNameAt(const QString& folded, qsizetype from);

// The group type a whole text names, in any width and case, with or without
// blanks, its closing 题 or, for the letter types, 型题 ("A2型题", "A2型", "A2");
// 0 when it names none.
int groupTypeOfName(const QString& text);

} // namespace importer

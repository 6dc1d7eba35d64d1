#pragma once

#include <QString>
#include <vector>

// Texts brought to one form for searching, so that characters that look and
// mean the same match: compatibility forms to their usual form (Unicode NFKC:
// full-width letters and digits, Kangxi radicals and compatibility
// ideographs to the ideographs they stand for), the radicals that NFKC leaves
// alone to the ideographs they look like (⻓ to 长), case folded, and
// invisible format characters (zero-width space, soft hyphen) dropped.
namespace base {

QString foldedText(const QString& text);

struct FoldedText {
    QString text;
    // For each UTF-16 unit of `text`, the units [from, to) of the original
    // text it was made from: a whole character, or a character with the
    // marks that combine with it.
    std::vector<qsizetype> from, to;
};

// The folded text with where each of its units comes from.
FoldedText foldedWithOrigins(const QString& text);

// The number of characters (code points) in `text`.
qsizetype characterCount(const QString& text);

} // namespace base

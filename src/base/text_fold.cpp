#include "base/text_fold.h"

#include <algorithm>
#include <iterator>

namespace base {

namespace {

struct LookAlike {
    char32_t radical;
    char32_t ideograph;
};

// The radicals of the supplement block (U+2E80–U+2EF3) and the ideograph each
// is written for; NFKC maps only ⺟ and ⻳ of them. Sorted by radical.
constexpr LookAlike radicalLookAlikes[] = {
    {0x2E80, 0x51AB},  {0x2E81, 0x5382}, {0x2E82, 0x4E5B},  {0x2E83, 0x4E5A},  {0x2E84, 0x4E59},
    {0x2E85, 0x4EBB},  {0x2E86, 0x5182}, {0x2E87, 0x20628}, {0x2E88, 0x2008A}, {0x2E89, 0x5202},
    {0x2E8A, 0x535C},  {0x2E8B, 0x353E}, {0x2E8C, 0x5C0F},  {0x2E8D, 0x5C0F},  {0x2E8E, 0x5140},
    {0x2E8F, 0x5C23},  {0x2E90, 0x5C22}, {0x2E91, 0x21BC2}, {0x2E92, 0x5DF3},  {0x2E93, 0x5E7A},
    {0x2E94, 0x5F51},  {0x2E95, 0x5F50}, {0x2E96, 0x5FC4},  {0x2E97, 0x38FA},  {0x2E98, 0x624C},
    {0x2E99, 0x6535},  {0x2E9B, 0x65E1}, {0x2E9C, 0x65E5},  {0x2E9D, 0x6708},  {0x2E9E, 0x6B7A},
    {0x2E9F, 0x6BCD},  {0x2EA0, 0x6C11}, {0x2EA1, 0x6C35},  {0x2EA2, 0x6C3A},  {0x2EA3, 0x706C},
    {0x2EA4, 0x722B},  {0x2EA5, 0x722B}, {0x2EA6, 0x4E2C},  {0x2EA7, 0x725B},  {0x2EA8, 0x72AD},
    {0x2EA9, 0x738B},  {0x2EAA, 0x758B}, {0x2EAB, 0x7F52},  {0x2EAC, 0x793A},  {0x2EAD, 0x793B},
    {0x2EAE, 0x25AD7}, {0x2EAF, 0x7CF9}, {0x2EB0, 0x7E9F},  {0x2EB1, 0x7F53},  {0x2EB2, 0x7F52},
    {0x2EB3, 0x34C1},  {0x2EB4, 0x7F53}, {0x2EB5, 0x7F53},  {0x2EB6, 0x2634C}, {0x2EB7, 0x7F8A},
    {0x2EB8, 0x2634C}, {0x2EB9, 0x8002}, {0x2EBA, 0x8080},  {0x2EBB, 0x807F},  {0x2EBC, 0x6708},
    {0x2EBD, 0x26951}, {0x2EBE, 0x8279}, {0x2EBF, 0x8279},  {0x2EC0, 0x8279},  {0x2EC1, 0x864E},
    {0x2EC2, 0x8864},  {0x2EC3, 0x8980}, {0x2EC4, 0x897F},  {0x2EC5, 0x89C1},  {0x2EC6, 0x89D2},
    {0x2EC7, 0x89D2},  {0x2EC8, 0x8BA0}, {0x2EC9, 0x8D1D},  {0x2ECA, 0x27FB7}, {0x2ECB, 0x8F66},
    {0x2ECC, 0x8FB6},  {0x2ECD, 0x8FB6}, {0x2ECE, 0x8FB6},  {0x2ECF, 0x961D},  {0x2ED0, 0x9485},
    {0x2ED1, 0x9577},  {0x2ED2, 0x9578}, {0x2ED3, 0x957F},  {0x2ED4, 0x95E8},  {0x2ED5, 0x28E0F},
    {0x2ED6, 0x961D},  {0x2ED7, 0x96E8}, {0x2ED8, 0x9752},  {0x2ED9, 0x97E6},  {0x2EDA, 0x9875},
    {0x2EDB, 0x98CE},  {0x2EDC, 0x98DE}, {0x2EDD, 0x98DF},  {0x2EDE, 0x2967F}, {0x2EDF, 0x98E0},
    {0x2EE0, 0x9963},  {0x2EE1, 0x9996}, {0x2EE2, 0x9A6C},  {0x2EE3, 0x9AA8},  {0x2EE4, 0x9B3C},
    {0x2EE5, 0x9C7C},  {0x2EE6, 0x9E1F}, {0x2EE7, 0x5364},  {0x2EE8, 0x9EA6},  {0x2EE9, 0x9EC4},
    {0x2EEA, 0x9EFE},  {0x2EEB, 0x6589}, {0x2EEC, 0x9F50},  {0x2EED, 0x6B6F},  {0x2EEE, 0x9F7F},
    {0x2EEF, 0x7ADC},  {0x2EF0, 0x9F99}, {0x2EF1, 0x9F9C},  {0x2EF2, 0x4E80},  {0x2EF3, 0x9F9F},
};

char32_t lookAlikeOf(char32_t c) {
    if (c < 0x2E80 || c > 0x2EFF)
        return 0;
    const auto found = std::lower_bound(
        std::begin(radicalLookAlikes), std::end(radicalLookAlikes), c,
        [](const LookAlike& entry, char32_t radical) { return entry.radical < radical; });
    return found != std::end(radicalLookAlikes) && found->radical == c ? found->ideograph : 0;
}

bool isInvisible(char32_t c) {
    return c == 0x00AD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

// Whether `c` combines with the character before it when normalised: marks,
// the vowels and finals of Hangul jamo, half-width kana voicing marks.
bool joinsPrevious(char32_t c) {
    if (c < 0x300 || (c >= 0x3400 && c <= 0x9FFF))
        return false;
    if (QChar::combiningClass(c) != 0)
        return true;
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return (c >= 0x1160 && c <= 0x11FF) || c == 0xFF9E || c == 0xFF9F;
    }
}

// Whether `c` is in its folded form whatever stands around it.
bool keptAsIs(char32_t c) {
    if (c < 0x80)
        return c < u'A' || c > u'Z';
    if (c >= 0x4E00 && c <= 0x9FFF)
        return true;
    return QChar::decompositionTag(c) == QChar::NoDecomposition && QChar::toCaseFolded(c) == c &&
           !joinsPrevious(c) && !isInvisible(c) && lookAlikeOf(c) == 0;
}

char32_t codePointAt(QStringView text, qsizetype& i) {
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

QString foldedSegment(QStringView segment) {
    QString text;
    for (qsizetype i = 0; i < segment.size();) {
        const char32_t c = codePointAt(segment, i);
        if (isInvisible(c))
            continue;
        const char32_t lookAlike = lookAlikeOf(c);
        const char32_t kept = lookAlike != 0 ? lookAlike : c;
        text += QString::fromUcs4(&kept, 1);
    }
    text = text.normalized(QString::NormalizationForm_KC);
    const QString caseFolded = text.toCaseFolded();
    return caseFolded == text ? text : caseFolded.normalized(QString::NormalizationForm_KC);
}

// Calls `out(folded, from, to)` for each piece of `text`: a character with
// the marks that combine with it, folded, and where it stood.
template <class Out> void foldPieces(QStringView text, Out&& out) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        const char32_t c = codePointAt(text, i);
        bool kept = keptAsIs(c);
        for (qsizetype next = i; next < text.size();) {
            if (!joinsPrevious(codePointAt(text, next)))
                break;
            kept = false;
            i = next;
        }
        const QStringView piece = text.mid(start, i - start);
        if (kept)
            out(piece, start, i);
        else if (c < 0x80 && piece.size() == 1)
            out(QStringView(QString(QChar(c + (u'a' - u'A')))), start, i);
        else
            out(QStringView(foldedSegment(piece)), start, i);
    }
}

bool alreadyFolded(const QString& text) {
    for (qsizetype i = 0; i < text.size();)
        if (!keptAsIs(codePointAt(text, i)))
            return false;
    return true;
}

} // namespace

QString foldedText(const QString& text) {
    if (alreadyFolded(text))
        return text;
    QString folded;
    folded.reserve(text.size());
    foldPieces(text, [&](QStringView piece, qsizetype, qsizetype) { folded += piece; });
    return folded;
}

FoldedText foldedWithOrigins(const QString& text) {
    FoldedText folded;
    folded.text.reserve(text.size());
    folded.from.reserve(size_t(text.size()));
    folded.to.reserve(size_t(text.size()));
    foldPieces(text, [&](QStringView piece, qsizetype from, qsizetype to) {
        folded.text += piece;
        folded.from.insert(folded.from.end(), size_t(piece.size()), from);
        folded.to.insert(folded.to.end(), size_t(piece.size()), to);
    });
    return folded;
}

qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count)
        codePointAt(text, i);
    return count;
}

} // namespace base

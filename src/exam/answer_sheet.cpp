#include "exam/answer_sheet.h"

#include <cstdlib>
#include <optional>

namespace exam {

namespace {

struct SectionTexts {
    const char* lx;
    const char* heading;
    const char* startNotice;
    const char* prompt;
};

const SectionTexts sectionTexts[] = {
    {"a1", "单项选择题:", "单选题：每个题有一个正确答案，请选择一个正确答案",
     "单项选择题,请选择一个正确的答案"},
    {"a2", "多项选择题:", "多选题：每个题有多个正确答案，请选择正确答案",
     "多项选择题，里边有多个正确答案"},
    {"a3", "阅读案例分析题:", "案例分析题：请选择正确答案", "阅读案例分析题，请选择正确答案"},
    {"a4", "配伍选择题:", "配伍选择题：请选择正确答案", "配伍选择题，请选择正确答案"},
};

const SectionTexts* textsOf(const QString& lx) {
    for (const SectionTexts& texts : sectionTexts)
        if (lx == QLatin1String(texts.lx))
            return &texts;
    return nullptr;
}

} // namespace

QString sectionHeading(const QString& lx) {
    const SectionTexts* texts = textsOf(lx);
    return texts ? QString::fromUtf8(texts->heading) : QString();
}

QString sectionStartNotice(const QString& lx) {
    const SectionTexts* texts = textsOf(lx);
    return texts ? QString::fromUtf8(texts->startNotice) : QString();
}

QString sectionPrompt(const QString& lx) {
    const SectionTexts* texts = textsOf(lx);
    return texts ? QString::fromUtf8(texts->prompt) : QString();
}

QString cellName(const QString& tid) {
    QString name = QStringLiteral("a") + tid;
    name.replace(QLatin1Char('.'), QLatin1Char('f'));
    return name;
}

SheetLayout layOutAnswerSheet(const std::vector<store::PaperItem>& items) {
    SheetLayout layout;
    int line = 1, extra = 0, sectionOffset = 40, column = 0;
    QString section;
    for (const store::PaperItem& item : items) {
        if (item.lx != section || layout.headings.empty()) {
            section = item.lx;
            column = 0;
            layout.headings.push_back(
                {sectionHeading(section), QRect(30, line * 25 + sectionOffset + extra, 200, 23)});
            sectionOffset += 50;
        }
        const int width = section == QLatin1String("a3") ? 30 : 28;
        layout.cells.push_back(
            {item.tid, cellName(item.tid),
             QRect(35 * column + 10, line * 25 + extra + sectionOffset - 30, width, 23)});
        if (column == 5) {
            column = 0;
            extra += 5;
            ++line;
        } else {
            ++column;
        }
    }
    return layout;
}

size_t cellAfterStep(const std::vector<SheetCell>& cells, size_t from, SheetStep step) {
    if (from >= cells.size())
        return from;
    switch (step) {
    case SheetStep::Previous:
        return from == 0 ? from : from - 1;
    case SheetStep::Next:
        return from + 1 < cells.size() ? from + 1 : from;
    case SheetStep::First:
        return 0;
    case SheetStep::Last:
        return cells.size() - 1;
    case SheetStep::Up:
    case SheetStep::Down:
        break;
    }
    // The nearest line above or below, then its cell nearest to the column.
    const QRect& start = cells[from].place;
    const bool down = step == SheetStep::Down;
    std::optional<int> line;
    for (const SheetCell& cell : cells) {
        const int top = cell.place.top();
        if ((down ? top > start.top() : top < start.top()) &&
            (!line || (down ? top < *line : top > *line)))
            line = top;
    }
    if (!line)
        return from;
    size_t best = from;
    int bestDistance = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].place.top() != *line)
            continue;
        const int distance = std::abs(cells[i].place.left() - start.left());
        if (best == from || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace exam

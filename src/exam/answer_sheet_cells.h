#pragma once

#include "exam/answer_sheet.h"
#include "exam/exam_session.h"

#include <QWidget>
#include <vector>

class QPushButton;

namespace exam {

// The fill of an answer-sheet cell in `colour` and of its legend's swatch.
QString cellFill(CellColour colour, bool night);

// The answer sheet's ground: the legend the window puts on it, a heading per
// section and a numbered cell per paper item. The cells are one stop of the
// Tab key: it lands on the cell of the item on screen, the arrow keys, Home
// and End move among the cells, and Return or Space opens the cell's item.
class AnswerSheetCells : public QWidget {
    Q_OBJECT

public:
    explicit AnswerSheetCells(QWidget* parent = nullptr);

    // Headings and cells for the drawn paper, in paper order.
    void build(const std::vector<store::PaperItem>& items);
    void paint(const QString& tid, CellColour colour);
    // Moves the keyboard's focus from the cell at `from` by `step`.
    void step(size_t from, SheetStep step);

signals:
    // A cell was clicked or pressed with a key.
    void cellChosen(const QString& tid);

private:
    // The cell Tab lands on.
    void setTabStop(size_t index);
    bool cellHasFocus() const;

    SheetLayout layout_;
    std::vector<QPushButton*> cells_;
    size_t tabStop_ = 0;
};

} // namespace exam

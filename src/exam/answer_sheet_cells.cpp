#include "exam/answer_sheet_cells.h"

#include "widgets/day_and_night.h"
#include "widgets/focus_ring.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace exam {

namespace {

// A cell is filled with its colour as the legend shows it: a style sheet that
// sets only the background leaves the style its own shaded button, which
// washes the colour out.
QString cellStyle(CellColour colour) {
    const bool night = widgets::isNight();
    QString style = QStringLiteral("background: %1;").arg(cellFill(colour, night));
    if (colour != CellColour::ButtonFace && (colour != CellColour::LeftBlank || night))
        style += QStringLiteral(" color: white;");
    return style + QStringLiteral(" border: 1px solid palette(dark); border-radius: 2px;");
}

// What a screen reader says of a cell: its question and its state, as the
// legend names the colour.
QString cellDescription(const QString& tid, CellColour colour) {
    const char* state = "未答";
    switch (colour) {
    case CellColour::Current:
        state = "在答";
        break;
    case CellColour::Answered:
        state = "已答";
        break;
    case CellColour::Right:
        state = "答对";
        break;
    case CellColour::Wrong:
        state = "答错";
        break;
    case CellColour::LeftBlank:
    case CellColour::ButtonFace:
        break;
    }
    return QStringLiteral("第 %1 题，%2").arg(tid, QString::fromUtf8(state));
}

// One numbered cell. A mouse click leaves the focus where it was.
class CellButton : public QPushButton {
public:
    CellButton(const QString& tid, size_t index, AnswerSheetCells* sheet)
        : QPushButton(tid, sheet)
        , index_(index)
        , sheet_(sheet) {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QPushButton::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!event->isAutoRepeat())
                click();
            return;
        case Qt::Key_Left:
            sheet_->step(index_, SheetStep::Previous);
            return;
        case Qt::Key_Right:
            sheet_->step(index_, SheetStep::Next);
            return;
        case Qt::Key_Up:
            sheet_->step(index_, SheetStep::Up);
            return;
        case Qt::Key_Down:
            sheet_->step(index_, SheetStep::Down);
            return;
        case Qt::Key_Home:
            sheet_->step(index_, SheetStep::First);
            return;
        case Qt::Key_End:
            sheet_->step(index_, SheetStep::Last);
            return;
        default:
            QPushButton::keyPressEvent(event);
        }
    }
    // Space is taken on its press; the button's own release would click again.
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space)
            return;
        QPushButton::keyReleaseEvent(event);
    }
    // The ring shows on the sheet's blue and on every fill of a cell.
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            widgets::drawFocusRing(painter, rect());
        }
    }

private:
    size_t index_;
    AnswerSheetCells* sheet_;
};

} // namespace

// White numbers stay readable on every filled cell (at least 4.5 : 1); the
// pure red of the day is too light for that at night.
QString cellFill(CellColour colour, bool night) {
    switch (colour) {
    case CellColour::Current:
    case CellColour::Wrong:
        return night ? QStringLiteral("#c00000") : QStringLiteral("rgb(255, 0, 0)");
    case CellColour::Answered:
    case CellColour::Right:
        return night ? QStringLiteral("#1f5fbf") : QStringLiteral("rgb(0, 0, 255)");
    case CellColour::LeftBlank:
        return night ? QStringLiteral("#5a5f63") : QStringLiteral("rgb(180, 180, 180)");
    case CellColour::ButtonFace:
        break;
    }
    return QStringLiteral("palette(button)");
}

AnswerSheetCells::AnswerSheetCells(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("AnswerSheetCells"));
}

void AnswerSheetCells::build(const std::vector<store::PaperItem>& items) {
    layout_ = layOutAnswerSheet(items);
    int bottom = 60;
    for (const SheetHeading& heading : layout_.headings) {
        auto* label = new QLabel(heading.text, this);
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        font.setPointSize(10);
        font.setBold(true);
        label->setFont(font);
        label->setGeometry(heading.place);
        label->show();
        bottom = std::max(bottom, heading.place.bottom());
    }
    for (const SheetCell& cell : layout_.cells) {
        auto* button = new CellButton(cell.tid, cells_.size(), this);
        button->setObjectName(cell.name);
        button->setGeometry(cell.place);
        button->setStyleSheet(cellStyle(CellColour::ButtonFace));
        button->setAccessibleName(cellDescription(cell.tid, CellColour::ButtonFace));
        connect(button, &QPushButton::clicked, this,
                [this, tid = cell.tid] { emit cellChosen(tid); });
        button->show();
        cells_.push_back(button);
        bottom = std::max(bottom, cell.place.bottom());
    }
    if (!cells_.empty())
        setTabStop(0);
    setFixedHeight(bottom + 20);
}

void AnswerSheetCells::paint(const QString& tid, CellColour colour) {
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (layout_.cells[i].tid != tid)
            continue;
        cells_[i]->setStyleSheet(cellStyle(colour));
        cells_[i]->setAccessibleName(cellDescription(tid, colour));
        // Tab comes back to the item on screen, unless the keyboard is on the sheet.
        if (colour == CellColour::Current && !cellHasFocus())
            setTabStop(i);
        return;
    }
}

void AnswerSheetCells::step(size_t from, SheetStep step) {
    const size_t to = cellAfterStep(layout_.cells, from, step);
    setTabStop(to);
    cells_[to]->setFocus(Qt::TabFocusReason);
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(cells_[to]);
            break;
        }
    }
}

void AnswerSheetCells::setTabStop(size_t index) {
    cells_[tabStop_]->setFocusPolicy(Qt::NoFocus);
    tabStop_ = index;
    cells_[tabStop_]->setFocusPolicy(Qt::TabFocus);
}

bool AnswerSheetCells::cellHasFocus() const {
    const QWidget* focused = focusWidget();
    return focused && focused->parentWidget() == this && focused->hasFocus();
}

} // namespace exam

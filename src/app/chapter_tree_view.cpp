#include "app/chapter_tree_view.h"

#include "widgets/day_and_night.h"
#include "widgets/picture_button.h"

#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <utility>

namespace app {

using widgets::loadPicture;

namespace {

constexpr int positionRole = Qt::UserRole;

// At night the tree takes the pages' dark ground and light text.
QString branchStyle(const QString& programFolder, bool night) {
    const QString tp = QDir::cleanPath(programFolder + QStringLiteral("/tp/"));
    const QString colours = night ? QStringLiteral("background: #1b2024; color: #e3e8eb;")
                                  : QStringLiteral("background: rgb(232, 238, 249); color: black;");
    return QStringLiteral(
               "QTreeView { %2 border: none; }"
               "QTreeView::branch:has-siblings:!adjoins-item { border-image: "
               "url(%1/branch-through.png) 0; }"
               "QTreeView::branch:has-siblings:adjoins-item { border-image: url(%1/branch-tee.png) "
               "0; }"
               "QTreeView::branch:!has-children:!has-siblings:adjoins-item,"
               "QTreeView::branch:has-children:!has-siblings:adjoins-item { border-image: "
               "url(%1/branch-corner.png) 0; }"
               "QTreeView::branch:has-children:!has-siblings:closed, "
               "QTreeView::branch:closed:has-children:has-siblings,"
               "QTreeView::branch:open:has-children:!has-siblings, "
               "QTreeView::branch:open:has-children:has-siblings { image: none; }")
        .arg(tp, colours);
}

} // namespace

ChapterTreeView::ChapterTreeView(const QString& programFolder, QWidget* parent)
    : QTreeWidget(parent)
    , nodeIcon_(loadPicture(programFolder, QStringLiteral("/tp/node.png"))) {
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(23);
    setIconSize(QSize(16, 24));
    setRootIsDecorated(true);
    setEditTriggers(NoEditTriggers);
    // A name longer than the tree is wide is read by scrolling sideways.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    widgets::followDayAndNight(this, [this, programFolder](bool night) {
        setStyleSheet(branchStyle(programFolder, night));
    });
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(14);
    setFont(font);
    // The selection stays highlighted when the tree loses focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { expandOnly(current); });
    connect(this, &QTreeWidget::itemExpanded, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QTreeWidget::itemCollapsed, viewport(), qOverload<>(&QWidget::update));
}

void ChapterTreeView::setRows(const std::vector<TreeRow>& rows) {
    clear();
    items_.clear();
    items_.reserve(rows.size());
    // The rows are put together away from the tree and handed to it at once:
    // each row added to the tree itself costs it an update of its model, which
    // for the thousands of chapters of a large bank held the window up.
    QList<QTreeWidgetItem*> topLevel;
    QTreeWidgetItem* lastOfLevel[2] = {};
    for (const TreeRow& row : rows) {
        QTreeWidgetItem* parent = row.level == 0 ? nullptr : lastOfLevel[row.level - 1];
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
        if (!parent)
            topLevel.push_back(item);
        item->setText(0, row.caption);
        item->setIcon(0, nodeIcon_);
        item->setData(0, positionRole, int(items_.size()));
        items_.push_back(item);
        if (row.level < 2)
            lastOfLevel[row.level] = item;
    }
    addTopLevelItems(topLevel);
}

QTreeWidgetItem* ChapterTreeView::nodeAt(int position) const {
    return position >= 0 && position < nodeCount() ? items_[size_t(position)] : nullptr;
}

int ChapterTreeView::positionOf(const QTreeWidgetItem* item) const {
    return item ? item->data(0, positionRole).toInt() : -1;
}

int ChapterTreeView::levelOf(const QTreeWidgetItem* item) {
    int level = 0;
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        ++level;
    return level;
}

void ChapterTreeView::mousePressEvent(QMouseEvent* event) {
    pressedPosition_ = event->button() == Qt::LeftButton
                           ? positionOf(QTreeWidget::itemAt(event->position().toPoint()))
                           : -1;
    QTreeWidget::mousePressEvent(event);
}

void ChapterTreeView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    const int pressed = std::exchange(pressedPosition_, -1);
    if (event->button() != Qt::LeftButton ||
        !viewport()->rect().contains(event->position().toPoint()))
        return;
    if (QTreeWidgetItem* item = nodeAt(pressed)) {
        setCurrentItem(item);
        emit nodeClicked();
    }
}

void ChapterTreeView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        if (!event->isAutoRepeat())
            emit nodeClicked();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ChapterTreeView::expandEveryNode() {
    // Chapters have no rows under them: marking the thousands of a large bank
    // expanded, and collapsed again once one is chosen, cost the tree a
    // layout each.
    for (QTreeWidgetItem* item : items_)
        if (item->childCount() > 0)
            item->setExpanded(true);
}

void ChapterTreeView::expandOnly(QTreeWidgetItem* current) {
    if (!current)
        return;
    for (QTreeWidgetItem* item : items_) {
        if (!item->isExpanded())
            continue;
        bool onPath = false;
        for (const QTreeWidgetItem* up = current; up && !onPath; up = up->parent())
            onPath = up == item;
        if (!onPath)
            item->setExpanded(false);
    }
    current->setExpanded(true);
}

QString ChapterTreeView::placeOf(const QTreeWidgetItem* item) {
    QStringList names;
    for (; item; item = item->parent())
        names.prepend(item->text(0));
    return names.join(QStringLiteral(" › "));
}

QString ChapterTreeView::tooltipAt(int position) const {
    const QTreeWidgetItem* item = nodeAt(position);
    if (!item)
        return {};
    QStringList lines = {placeOf(item)};
    if (tooltipSource_) {
        const QString record = tooltipSource_(position);
        if (!record.isEmpty())
            lines << record;
    }
    return lines.join(QLatin1Char('\n'));
}

bool ChapterTreeView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QTreeWidgetItem* item = itemAt(help->pos());
    const QString text = item ? tooltipAt(positionOf(item)) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Names are bank texts: shown as they are, never as markup, on lines of
    // their own however long.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    QToolTip::showText(help->globalPos(),
                       QStringLiteral("<p style=\"white-space:pre\">") + html +
                           QStringLiteral("</p>"),
                       viewport(), visualItemRect(item));
    return true;
}

// A node with rows under it shows a box with + while they are hidden and −
// while they are shown, where the lines meet it; a chapter shows none.
void ChapterTreeView::drawBranches(QPainter* painter, const QRect& rect,
                                   const QModelIndex& index) const {
    QTreeWidget::drawBranches(painter, rect, index);
    if (!model()->hasChildren(index))
        return;
    const bool night = widgets::isNight();
    const QColor ink = night ? QColor(227, 232, 235) : QColor(40, 40, 40);
    const QColor ground = night ? QColor(27, 32, 36) : QColor(255, 255, 255);
    const int column = indentation();
    const QRect cell(rect.right() + 1 - column, rect.top(), column, rect.height());
    QRect box(0, 0, 11, 11);
    box.moveCenter(cell.center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(ink);
    painter->setBrush(ground);
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    const QPoint middle = box.center();
    painter->drawLine(middle.x() - 2, middle.y(), middle.x() + 2, middle.y());
    if (!isExpanded(index))
        painter->drawLine(middle.x(), middle.y() - 2, middle.x(), middle.y() + 2);
    painter->restore();
}

} // namespace app

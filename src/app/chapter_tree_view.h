#pragma once

#include "app/chapter_tree.h"

#include <QTreeWidget>
#include <functional>
#include <vector>

namespace app {

// The chapter tree's look and behaviour: lines, one node picture, a box at
// each node with rows under it, selecting a node expands it and collapses the
// branch expanded before. Items know their tree position (depth-first index
// from 0). Long names scroll sideways, and a node's tooltip names it in full
// with its place in the tree.
//
// A click opens the node that was under the mouse when the button went down:
// the press selects it and the single-expand may move every row below, so the
// release often lands on another row.
class ChapterTreeView : public QTreeWidget {
    Q_OBJECT

public:
    ChapterTreeView(const QString& programFolder, QWidget* parent);

    // The rows in tree-position order, in place of those shown.
    void setRows(const std::vector<TreeRow>& rows);

    int nodeCount() const { return int(items_.size()); }
    QTreeWidgetItem* nodeAt(int position) const;
    int positionOf(const QTreeWidgetItem* item) const;
    static int levelOf(const QTreeWidgetItem* item);
    void expandEveryNode();
    // What the tooltip of the node at a tree position adds under the node's
    // place, asked each time the pointer rests on a node; may be empty.
    void setTooltipSource(std::function<QString(int position)> source) {
        tooltipSource_ = std::move(source);
    }
    // The tooltip's text: the node's place ("总论 › 第一节 › 第1章"), then
    // what the source adds, on lines of their own.
    QString tooltipAt(int position) const;
    static QString placeOf(const QTreeWidgetItem* item);

signals:
    // The user clicked the current node, or pressed Enter on it.
    void nodeClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    void expandOnly(QTreeWidgetItem* current);

    QIcon nodeIcon_;
    std::vector<QTreeWidgetItem*> items_;
    int pressedPosition_ = -1;
    std::function<QString(int)> tooltipSource_;
};

} // namespace app

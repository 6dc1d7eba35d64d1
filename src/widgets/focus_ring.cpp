#include "widgets/focus_ring.h"

#include <QPainter>

namespace widgets {

void drawFocusRing(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QColor dark(16, 24, 32);
    painter.setPen(QPen(dark, 1));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRect(area.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(dark, 1));
    painter.drawRect(area.adjusted(3, 3, -4, -4));
    painter.restore();
}

} // namespace widgets

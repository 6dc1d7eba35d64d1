#pragma once

class QPainter;
class QRect;

namespace widgets {

// Marks the control that has the keyboard focus with a ring that shows on
// any ground, light or dark: a white band between two dark lines, drawn just
// inside `area`.
void drawFocusRing(QPainter& painter, const QRect& area);

} // namespace widgets

#pragma once

#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

namespace app {

// The content of a window that may be smaller than its content was designed
// for: inside the window's frame (`frame` pixels on each side, where a press
// resizes a frameless window), a scroll area that holds the content at no
// less than `smallest` and scrolls it in a smaller window. `resized` hears
// the content's width whenever it changes. The window's background shows
// through; the scroll area is no stop of the keyboard's.
QWidget* scrolledContent(QWidget* window, int frame, QSize smallest,
                         std::function<void(int width)> resized);

// A window's smallest and first size: `designed`, within the free area of
// its screen (a small screen, or a large scale, leaves less than the design),
// and its first place: `wanted`, moved into that area as far as needed.
void fitToScreen(QWidget* window, QSize designed, QPoint wanted);

} // namespace app

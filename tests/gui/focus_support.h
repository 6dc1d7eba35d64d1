#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>

// Whether a user can see where the keyboard's focus is: what a part of a
// window shows with the focus on a control, against what it shows with the
// focus elsewhere.
namespace testing_support {

inline double relativeLuminance(const QColor& colour) {
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double x = relativeLuminance(a), y = relativeLuminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The area of `window` a control covers, as the window paints it there,
// grounds of other widgets behind it included.
inline QImage pictureOfControl(QWidget* window, QWidget* control) {
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels of `focused` stand out from the same pixels of `unfocused`
// by at least 3 : 1, the contrast a focus mark needs to be seen.
inline int pixelsThatStandOut(const QImage& focused, const QImage& unfocused) {
    int count = 0;
    const int width = std::min(focused.width(), unfocused.width());
    const int height = std::min(focused.height(), unfocused.height());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (contrastRatio(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3)
                ++count;
    return count;
}

// A mark around the control: at least as many pixels as half a ring of one
// pixel around it.
inline bool focusIsVisible(const QImage& focused, const QImage& unfocused) {
    return pixelsThatStandOut(focused, unfocused) >= focused.width() + focused.height();
}

} // namespace testing_support

#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace testing_support {

// WCAG's relative luminance and contrast ratio.
inline double luminanceOf(QRgb colour) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) +
           0.0722 * channel(qBlue(colour));
}

inline double contrastOf(QRgb a, QRgb b) {
    const double x = luminanceOf(a), y = luminanceOf(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colour most of a picture shows: the ground its text and lines stand on.
inline QRgb groundOf(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    return ground;
}

// The contrast of the strongest ink in `picture` (the cores of its
// letters) against its ground.
inline double inkContrast(const QImage& picture, QRect within = {}) {
    const QRgb ground = groundOf(picture);
    const QRect area = within.isNull() ? picture.rect() : within.intersected(picture.rect());
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrastOf(picture.pixel(x, y), ground));
    return strongest;
}

// The contrast of a check box's or radio button's box against the ground of
// its control: the strongest pixel of the box's outer two pixels (where its
// outline is drawn, not its tick), against the control's ground. `box` is in
// the control's coordinates, `scale` the picture's pixels per coordinate.
inline double outlineContrast(const QImage& control, QRect box, double scale) {
    const QRgb ground = groundOf(control);
    const QRect area((QPointF(box.topLeft()) * scale).toPoint(),
                     (QSizeF(box.size()) * scale).toSize());
    const int band = int(std::ceil(2 * scale));
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const bool edge = x < area.left() + band || x > area.right() - band ||
                              y < area.top() + band || y > area.bottom() - band;
            if (edge && control.rect().contains(x, y))
                strongest = std::max(strongest, contrastOf(control.pixel(x, y), ground));
        }
    return strongest;
}

} // namespace testing_support

#include "app/control_outlines.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace app {

namespace {

class OutlinedIndicatorStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool box = element == PE_IndicatorCheckBox;
        if (!box && element != PE_IndicatorRadioButton)
            return;
        // The keyboard focus keeps the style's own highlighted outline.
        if (option->state & State_HasFocus && option->state & State_KeyboardFocusChange)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(outlineColour(option->palette), 1));
        const QRectF place = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (box) {
            painter->drawRect(place);
        } else {
            // Over the style's own circle, a pixel right and down of the centre.
            const qreal radius = (option->rect.width() + (option->rect.width() + 1) % 2) / 2.0 - 1;
            painter->drawEllipse(QPointF(option->rect.center() + QPoint(1, 1)), radius, radius);
        }
        painter->restore();
    }

private:
    // Three parts text to two parts field: at least 3:1 against the window
    // in both palettes, and plainly the frame of a field.
    static QColor outlineColour(const QPalette& palette) {
        const QColor text = palette.color(QPalette::Text), field = palette.color(QPalette::Base);
        return QColor::fromRgbF(0.6f * text.redF() + 0.4f * field.redF(),
                                0.6f * text.greenF() + 0.4f * field.greenF(),
                                0.6f * text.blueF() + 0.4f * field.blueF());
    }
};

} // namespace

void outlineCheckableControls() {
    if (dynamic_cast<OutlinedIndicatorStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new OutlinedIndicatorStyle);
}

} // namespace app

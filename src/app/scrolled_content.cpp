#include "app/scrolled_content.h"

#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace app {

namespace {

class Content : public QWidget {
public:
    explicit Content(std::function<void(int width)> resized)
        : resized_(std::move(resized)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            resized_(width());
    }

private:
    std::function<void(int width)> resized_;
};

} // namespace

QWidget* scrolledContent(QWidget* window, int frame, QSize smallest,
                         std::function<void(int width)> resized) {
    auto* frameLayout = new QVBoxLayout(window);
    frameLayout->setContentsMargins(frame, frame, frame, frame);
    auto* scroller = new QScrollArea(window);
    scroller->setObjectName(QStringLiteral("contentScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    // A control that takes the focus is scrolled into sight.
    scroller->setFocusPolicy(Qt::NoFocus);
    auto* content = new Content(std::move(resized));
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(smallest);
    scroller->setWidget(content);
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    frameLayout->addWidget(scroller);
    return content;
}

void fitToScreen(QWidget* window, QSize designed, QPoint wanted) {
    const QRect free = window->screen()->availableGeometry();
    window->setMinimumSize(designed.boundedTo(free.size()));
    window->resize(designed.boundedTo(free.size()));
    QRect place(wanted, window->size());
    place.moveRight(std::min(place.right(), free.right()));
    place.moveBottom(std::min(place.bottom(), free.bottom()));
    place.moveLeft(std::max(place.left(), free.left()));
    place.moveTop(std::max(place.top(), free.top()));
    window->move(place.topLeft());
}

} // namespace app

#include "app/screenshot.h"

#include "web/html_view.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace app {

namespace {

// Pixels as the screen shows them, where the platform has a screen to read;
// offscreen, the window paints itself.
QPixmap capture(QWidget* window) {
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        QPixmap shot = window->screen()->grabWindow(window->winId());
        if (!shot.isNull())
            return shot;
    }
    return window->grab();
}

// The longest a picture waits for the window and its pages: a page that
// never comes (a renderer that cannot start) still gives a picture of the rest.
constexpr std::chrono::seconds pageLimit{20};

// Takes the picture once the window system has put the window on the
// screen (before that a grab reads black) and every page view of the
// window shows a page asked for since, complete and painted.
class PendingShot : public QObject {
public:
    PendingShot(QWidget* window, const QString& path)
        : QObject(window)
        , window_(window)
        , path_(path) {
        watchViews();
        if (QWindow* handle = window_->windowHandle())
            handle->installEventFilter(this);
        exposed_ = window_->windowHandle() && window_->windowHandle()->isExposed();
        QTimer::singleShot(pageLimit, this, [this] { take(); });
        // Behind what the window queued when it was shown (its first page among them).
        QMetaObject::invokeMethod(
            this, [this] { takeWhenReady(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->windowHandle() == watched &&
            window_->windowHandle()->isExposed()) {
            exposed_ = true;
            QMetaObject::invokeMethod(
                this, [this] { takeWhenReady(); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<web::HtmlView*> views() const {
        QList<web::HtmlView*> own;
        for (web::HtmlView* view : window_->findChildren<web::HtmlView*>())
            if (view->window() == window_ && view->isVisibleTo(window_))
                own << view;
        return own;
    }

    void watchViews() {
        for (web::HtmlView* view : views()) {
            if (watched_.contains(view))
                continue;
            watched_.insert(view);
            connect(view, &web::HtmlView::pageOnScreen, this, [this, view] {
                shown_.insert(view);
                takeWhenReady();
            });
        }
    }

    void takeWhenReady() {
        watchViews();
        if (!exposed_)
            return;
        for (web::HtmlView* view : views())
            if (view->pageUnderWay() || !shown_.contains(view))
                return;
        take();
    }

    void take() {
        if (std::exchange(taken_, true))
            return;
        // Painted now, whatever the window system has asked for so far.
        window_->repaint();
        const bool saved = capture(window_).save(path_, "PNG");
        if (!saved)
            std::fprintf(stderr, "morrowquill: cannot write %s\n", qPrintable(path_));
        QApplication::exit(saved ? 0 : 1);
    }

    QWidget* window_;
    QString path_;
    QSet<web::HtmlView*> watched_, shown_;
    bool exposed_ = false;
    bool taken_ = false;
};

} // namespace

void screenshotThenQuit(QWidget* window, const QString& path) {
    new PendingShot(window, path);
}

} // namespace app

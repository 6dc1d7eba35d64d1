// The floor of start-up: the least a program can do to show a page, a bare
// window with the embedded browser that loads one HTML file, sized and placed
// where the main window's page would be, at the main window's text zoom.
//
// start_floor FILE X Y WIDTH HEIGHT ZOOM
//
// With MORROWQUILL_PROFILE_STARTUP=1 it also notes, as the program does, the
// longest stretch its window's thread was held up and the longest an event
// posted to it waited, from the window shown to 2 s after the page loaded, and
// prints them as the program's profile lines: what the browser itself costs
// that thread.

#include "web/view_drawing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

double monotonicMs() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count()) /
           1e6;
}

// Another thread posts an event to this one every few milliseconds; each
// notes how long it waited.
class PostedEventProbe : public QObject {
public:
    PostedEventProbe()
        : poster_([this] {
            while (posting_) {
                QMetaObject::invokeMethod(
                    this,
                    [this, sent = monotonicMs()] {
                        longestWait = std::max(longestWait, monotonicMs() - sent);
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        }) {}
    ~PostedEventProbe() override { stop(); }
    void stop() {
        if (posting_.exchange(false))
            poster_.join();
    }
    double longestWait = 0;

private:
    std::atomic<bool> posting_ = true;
    std::thread poster_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // The least a program can do includes drawing without processor-drawn OpenGL.
    web::avoidProcessorDrawnOpenGL();
    if (argc != 7) {
        std::fprintf(stderr, "usage: start_floor FILE X Y WIDTH HEIGHT ZOOM\n");
        return 2;
    }
    QWebEngineView view;
    view.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    view.setGeometry(
        QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt(),
        QString::fromLocal8Bit(argv[4]).toInt(), QString::fromLocal8Bit(argv[5]).toInt());
    view.setZoomFactor(QString::fromLocal8Bit(argv[6]).toDouble());
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    view.show();
    QTimer watchdog;
    QElapsedTimer clock;
    double lastTick = 0, longestBusy = 0;
    std::optional<PostedEventProbe> postedEvents;
    if (std::getenv("MORROWQUILL_PROFILE_STARTUP")) {
        postedEvents.emplace();
        constexpr int interval = 4;
        watchdog.setTimerType(Qt::PreciseTimer);
        watchdog.setInterval(interval);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            longestBusy = std::max(longestBusy, now - lastTick - interval);
            lastTick = now;
        });
        clock.start();
        watchdog.start();
        QObject::connect(&view, &QWebEngineView::loadFinished, [&] {
            QTimer::singleShot(2000, &watchdog, [&] {
                std::fprintf(stderr,
                             "startup 0 ms  cpu 0 ms  longest busy stretch of the window's "
                             "thread since it was shown: %.0f ms\n",
                             longestBusy);
                std::fprintf(stderr,
                             "startup 0 ms  cpu 0 ms  longest wait of an event posted to the "
                             "window's thread since it was shown: %.0f ms\n",
                             postedEvents->longestWait);
                watchdog.stop();
                postedEvents->stop();
            });
        });
    }
    return QApplication::exec();
}

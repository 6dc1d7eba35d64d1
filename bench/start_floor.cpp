// The floor of start-up: the least a program can do to show a page, a bare
// window with the embedded browser that loads one HTML file, sized and placed
// where the main window's page would be, at the main window's text zoom.
//
// start_floor FILE X Y WIDTH HEIGHT ZOOM
//
// With MORROWQUILL_PROFILE_STARTUP=1 it also notes, as the program does, the
// longest stretch its window's thread was held up from the window shown to
// 2 s after the page loaded, and prints it as the program's profile line: what
// the browser itself costs that thread.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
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
    if (std::getenv("MORROWQUILL_PROFILE_STARTUP")) {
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
                watchdog.stop();
            });
        });
    }
    return QApplication::exec();
}

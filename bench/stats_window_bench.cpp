// The statistics window opened on the large history bench/run stats makes:
// from the click that opens it to the window on screen, and to every figure,
// table and chart filled and painted, and the longest stretch its thread was
// busy meanwhile.
//
// stats_window_bench BANK

#include "bench_support.h"
#include "record/statistics_window.h"
#include "web/view_drawing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <vector>

namespace {

constexpr int runs = 5;
constexpr double goalMs = 300;

// Lets the window's pending work (layout, paints of the tables and charts)
// run until the event loop has had nothing to do for a moment.
void paintAndSettle(QWidget& window) {
    window.repaint();
    QElapsedTimer idle;
    idle.start();
    bench_support::waitFor(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return idle.elapsed() > 200;
        },
        "the window to settle");
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    // Drawn as the program draws its windows: where OpenGL would be drawn by
    // the processor, a window holding a browser view would otherwise pass
    // every frame through it, which the program's windows do not.
    web::avoidProcessorDrawnOpenGL();
    if (argc != 2) {
        std::fprintf(stderr, "usage: stats_window_bench BANK\n");
        return 2;
    }
    const QString bankPath = QString::fromLocal8Bit(argv[1]);
    std::vector<double> shownTimes, wallTimes, cpuTimes, busyTimes, workTimes;
    bench_support::BusyWatch busyWatch;
    qint64 chapters = 0;
    // The first opening in the process also pays for what Qt sets up once
    // (the charts' first drawing, fonts): the program pays it once, not on
    // each click, so it is printed apart from the medians.
    double firstWall = 0, firstBusy = 0, firstWork = 0;
    for (int run = -1; run < runs; ++run) {
        // As the main window does on each click of the button: the window is
        // made once and filled again each time it is opened.
        record::StatisticsWindow window(QString(), bankPath);
        paintAndSettle(window);
        busyWatch.start();
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = bench_support::BusyWatch::threadCpuMs();
        window.refresh();
        window.show();
        bench_support::waitFor([&] { return window.isVisible(); }, "the window to show");
        window.repaint();
        shownTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
        bench_support::waitFor([&] { return window.isFilled(); }, "the figures");
        window.repaint();
        wallTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(bench_support::BusyWatch::threadCpuMs() - cpuBefore);
        paintAndSettle(window);
        busyTimes.push_back(busyWatch.stop());
        workTimes.push_back(busyWatch.longestWork());
        chapters = qint64(window.statistics().chapters.size());
        window.close();
        if (run < 0) {
            firstWall = wallTimes.back();
            firstBusy = busyTimes.back();
            firstWork = workTimes.back();
            for (auto* figures : {&shownTimes, &wallTimes, &cpuTimes, &busyTimes, &workTimes})
                figures->clear();
        }
    }
    std::printf("statistics window on %s (%lld chapters), %d runs:\n", qPrintable(bankPath),
                static_cast<long long>(chapters), runs);
    std::printf("  on screen, counting: median %.1f ms wall (worst %.1f)\n",
                bench_support::median(shownTimes),
                *std::max_element(shownTimes.begin(), shownTimes.end()));
    std::printf("  opened with every figure and chart painted: median %.1f ms wall "
                "(worst %.1f), %.1f ms CPU of the window's thread; goal <= %.0f ms\n",
                bench_support::median(wallTimes),
                *std::max_element(wallTimes.begin(), wallTimes.end()),
                bench_support::median(cpuTimes), goalMs);
    std::printf("  longest busy stretch of the window's thread while it opens and paints: "
                "median %.1f ms (worst %.1f); goal <= 50 ms\n",
                bench_support::median(busyTimes),
                *std::max_element(busyTimes.begin(), busyTimes.end()));
    std::printf("  of which the thread's own work (processor time between two ticks): "
                "median %.1f ms (worst %.1f)\n",
                bench_support::median(workTimes),
                *std::max_element(workTimes.begin(), workTimes.end()));
    std::printf("  first opening in the process (not in the medians): painted after %.1f ms, "
                "longest busy stretch %.1f ms, own work %.1f ms\n",
                firstWall, firstBusy, firstWork);
    return 0;
}

#include "app/startup_profile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace app {

namespace {

// Milliseconds from the process's start to now, from the start time the
// kernel keeps for it (in clock ticks since boot).
double sinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int startTimeField = 19; // the 22nd field, counted from the state
    if (fields.size() <= startTimeField)
        return -1;
    const double startTicks = fields[startTimeField].toDouble();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6 -
           startTicks * 1000 / double(sysconf(_SC_CLK_TCK));
}

// Milliseconds of the monotonic clock, the same for every thread.
double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// The processor time the calling thread has used, in milliseconds.
double threadCpuMs() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return double(cpu.tv_sec) * 1000 + double(cpu.tv_nsec) / 1e6;
}

// The longest an event posted to this thread waited to be handled, as a key
// press would: another thread posts one every few milliseconds. A timer of the
// thread itself measures something else in Qt's event loop: once it has fired
// it waits for a moment with nothing else to do, so a stream of short tasks
// (the browser's, on this thread) reads as one long stretch to it.
class PostedEventProbe : public QObject {
public:
    explicit PostedEventProbe(QObject* owner)
        : QObject(owner)
        , poster_([this] {
            while (posting_) {
                QMetaObject::invokeMethod(
                    this,
                    [this, sent = monotonicMs()] {
                        const double wait = monotonicMs() - sent;
                        if (wait > longestWait_) {
                            longestWait_ = wait;
                            longestWaitEnd_ = monotonicMs();
                        }
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        }) {}
    ~PostedEventProbe() override {
        posting_ = false;
        poster_.join();
    }
    double longestWait() const { return longestWait_; }
    // When the longest wait ended, in ms of the monotonic clock.
    double longestWaitEnd() const { return longestWaitEnd_; }

private:
    std::atomic<bool> posting_ = true;
    double longestWait_ = 0;
    double longestWaitEnd_ = 0;
    std::thread poster_;
};

struct Profile {
    bool on = std::getenv("MORROWQUILL_PROFILE_STARTUP") != nullptr;
    double offset = on ? sinceProcessStart() : 0;
    QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    QPointer<QTimer> watchdog;
    QPointer<PostedEventProbe> postedEvents;
    double lastTick = 0;
    double lastTickCpu = 0;
    double longestBusy = 0;
    double longestBusyEnd = 0;
    // This thread's processor time in the longest stretch.
    double longestBusyCpu = 0;
};

constexpr int watchdogInterval = 4;

Profile& profile() {
    static Profile started;
    return started;
}

} // namespace

void markStartup(const char* step) {
    Profile& p = profile();
    if (!p.on)
        return;
    // The processor time of the program's own threads (not of the browser's
    // page processes): on a busy machine the part that is the program's.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "startup %7.1f ms  cpu %6.1f ms  %s\n",
                 p.offset + double(p.clock.nsecsElapsed()) / 1e6,
                 double(cpu.tv_sec) * 1000 + double(cpu.tv_nsec) / 1e6, step);
}

void markStartup(const QString& step) {
    if (profile().on)
        markStartup(qUtf8Printable(step));
}

void watchStartupBusyness(QObject* owner) {
    Profile& p = profile();
    if (!p.on || p.watchdog)
        return;
    p.watchdog = new QTimer(owner);
    p.watchdog->setTimerType(Qt::PreciseTimer);
    p.watchdog->setInterval(watchdogInterval);
    p.lastTick = double(p.clock.nsecsElapsed()) / 1e6;
    p.lastTickCpu = threadCpuMs();
    QObject::connect(p.watchdog, &QTimer::timeout, [&p] {
        const double now = double(p.clock.nsecsElapsed()) / 1e6, cpu = threadCpuMs();
        if (now - p.lastTick - watchdogInterval > p.longestBusy) {
            p.longestBusy = now - p.lastTick - watchdogInterval;
            p.longestBusyEnd = p.offset + now;
            p.longestBusyCpu = cpu - p.lastTickCpu;
        }
        p.lastTick = now;
        p.lastTickCpu = cpu;
    });
    p.watchdog->start();
    p.postedEvents = new PostedEventProbe(owner);
}

void reportStartupBusynessAfter(int afterMs) {
    Profile& p = profile();
    if (!p.watchdog)
        return;
    QTimer::singleShot(afterMs, p.watchdog, [&p] {
        markStartup(QStringLiteral("longest busy stretch of the window's thread since it was "
                                   "shown: %1 ms, ending at %2 ms (its own processor time %3 ms)")
                        .arg(p.longestBusy, 0, 'f', 0)
                        .arg(p.longestBusyEnd, 0, 'f', 0)
                        .arg(p.longestBusyCpu, 0, 'f', 0));
        const double endAgo = monotonicMs() - p.postedEvents->longestWaitEnd();
        markStartup(QStringLiteral("longest wait of an event posted to the window's thread since "
                                   "it was shown: %1 ms, ending at %2 ms")
                        .arg(p.postedEvents->longestWait(), 0, 'f', 0)
                        .arg(p.offset + double(p.clock.nsecsElapsed()) / 1e6 - endAgo, 0, 'f', 0));
        p.watchdog->deleteLater();
        p.postedEvents->deleteLater();
    });
}

} // namespace app

#include "app/status_clock.h"

namespace app {

StatusClock::StatusClock(QObject* parent, Now now)
    : QObject(parent)
    , now_(std::move(now)) {
    // One shot each time, set anew from the clock: a timer of a fixed minute
    // drifts, and a clock set back or forward would leave it off the minute.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StatusClock::tick);
}

QString StatusClock::textAt(const QDateTime& time) {
    return QStringLiteral("现在的日期和时间是： ") +
           time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void StatusClock::start() {
    tick();
}

void StatusClock::tick() {
    const QDateTime now = now_();
    emit ticked(textAt(now));
    const QTime time = now.time();
    const int intoMinute = time.second() * 1000 + time.msec();
    timer_.start(60000 - intoMinute);
}

} // namespace app

#include "app/status_clock.h"

#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(StatusClock, TellsTheTimeAtStartAndAgainAsEachMinuteBegins) {
    const QDate day(2026, 12, 13);
    QDateTime now(day, QTime(7, 29, 59, 950));
    app::StatusClock clock(nullptr, [&] { return now; });
    QStringList told;
    QObject::connect(&clock, &app::StatusClock::ticked, [&](const QString& text) { told << text; });

    clock.start();
    EXPECT_EQ(told, QStringList{"现在的日期和时间是： 2026-12-13 07:29:59"});
    EXPECT_EQ(clock.nextTickIn(), 50) << "to the next minute's start";

    // The timer's own event ends the wait; the limit only guards a timer never set.
    now = QDateTime(day, QTime(7, 30, 0, 4));
    QEventLoop loop;
    QObject::connect(&clock, &app::StatusClock::ticked, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.back(), "现在的日期和时间是： 2026-12-13 07:30:00");
    EXPECT_EQ(clock.nextTickIn(), 59996);
}

} // namespace

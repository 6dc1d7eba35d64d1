// The statistics window's charts: what they plot shows whole.

#include "main_window_fixture.h"
#include "page_support.h"
#include "record/statistics_window.h"
#include "record_history.h"
#include "store/bank.h"

#include <QTest>
// The library comes with the windows'; its headers by their folder.
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>

using testing_support::waitUntil;

namespace {

class StatisticsChart : public testing_support::MainWindowTest {};

// A day answered all right, the oldest the chart shows and today, and an exam
// at 100 %: the points sit at the plot's corners, and each shows whole.
TEST_F(StatisticsChart, PointsAtTheEndsOfTheAxesShowWhole) {
    createWindow(2, 1, testing_support::chapterContent);
    const QDateTime now = QDateTime::currentDateTime();
    {
        store::Bank bank(fixture.bankPath());
        for (const int daysAgo : {0, 89, 40})
            testing_support::insertSitting(bank, {"chapter",
                                                  now.addDays(-daysAgo),
                                                  60000,
                                                  101,
                                                  "第1章",
                                                  {{10007, 101, "1", "A", "A", daysAgo != 40, {}}},
                                                  {}});
        testing_support::insertSitting(
            bank,
            {"exam", now, 60000, {}, "模拟考试", {{10007, 101, "a1", "A", "A", true, "1"}}, 100});
    }
    window->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(child("xxtj"), Qt::LeftButton);
    record::StatisticsWindow* statistics = window->statisticsWindow();
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(waitUntil([&] { return statistics->isFilled(); }));
    QCoreApplication::processEvents();

    for (const char* name : {"accuracyChart", "examScoreChart"}) {
        auto* view = statistics->findChild<QChartView*>(QString::fromLatin1(name));
        ASSERT_NE(view, nullptr) << name;
        QChart* chart = view->chart();
        QScatterSeries* dots = nullptr;
        for (QAbstractSeries* series : chart->series())
            if (auto* scatter = qobject_cast<QScatterSeries*>(series))
                dots = scatter;
        ASSERT_NE(dots, nullptr) << name;
        const QRectF plot = chart->plotArea();
        const qreal radius = dots->markerSize() / 2;
        ASSERT_FALSE(dots->points().isEmpty()) << name;
        for (const QPointF& point : dots->points()) {
            const QPointF centre = chart->mapToPosition(point, dots);
            const QRectF marker(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
            EXPECT_TRUE(plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(marker))
                << name << ": the point " << point.x() << ", " << point.y() << " at " << centre.x()
                << ", " << centre.y() << " in the plot " << plot.left() << ", " << plot.top()
                << " to " << plot.right() << ", " << plot.bottom();
        }
    }
}

} // namespace

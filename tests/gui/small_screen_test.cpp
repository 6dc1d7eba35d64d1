// The main window on a screen with less room than it was designed for (a
// small screen, or a large scale: a 1366×768 screen at twice the size leaves
// 683×384): it fits, and every control can be brought into sight.

#include "main_window_fixture.h"
#include "widgets/picture_button.h"

#include <QCheckBox>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>

namespace {

class SmallScreen : public testing_support::MainWindowTest {};

TEST_F(SmallScreen, TheWindowFitsTheScreenAndEveryControlCanBeBroughtIntoSight) {
    openWindow();
    const QRect free = window->screen()->availableGeometry();
    EXPECT_LE(window->minimumWidth(), free.width());
    EXPECT_LE(window->minimumHeight(), free.height());
    EXPECT_TRUE(free.contains(window->geometry()))
        << window->geometry().width() << "x" << window->geometry().height() << " at " << window->x()
        << "," << window->y() << " on " << free.width() << "x" << free.height();

    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    auto* scroller = child<QScrollArea>("contentScroller");
    ASSERT_NE(scroller, nullptr);
    QList<QWidget*> controls;
    for (QWidget* button : window->findChildren<widgets::PictureButton*>())
        if (button->isVisibleTo(window.get()))
            controls << button;
    ASSERT_GE(controls.size(), 13 + 3 + 8);
    controls << child("searchField") << child("TreeView1") << child("WebBrowser1")
             << child<QCheckBox>("nightMode") << child("StatusPanel0");
    const QRect sight(scroller->viewport()->mapTo(window.get(), QPoint(0, 0)),
                      scroller->viewport()->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), window->size()).contains(sight));
    for (QWidget* control : std::as_const(controls)) {
        scroller->ensureWidgetVisible(control, 0, 0);
        QCoreApplication::processEvents();
        const QRect place(control->mapTo(window.get(), QPoint(0, 0)), control->size());
        // The tree and the page are brought into sight as far as they fit.
        const bool large = control == child("TreeView1") || control == child("WebBrowser1");
        const QRect shown = large ? place.intersected(sight) : place;
        EXPECT_TRUE(sight.contains(shown) && !shown.isEmpty())
            << control->objectName().toStdString() << " at " << place.x() << "," << place.y() << " "
            << place.width() << "x" << place.height() << " out of sight " << sight.width() << "x"
            << sight.height();
    }
}

} // namespace

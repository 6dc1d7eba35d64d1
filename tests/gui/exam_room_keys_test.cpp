// The exam room from the keyboard: the screens before the exam take Return
// where a user expects it and show where the focus is on their dark grounds,
// and the answer sheet is reached, walked and used with keys, before and
// after the hand-in.

#include "exam/candidate_screen.h"
#include "exam/exam_login_screen.h"
#include "exam/exam_settings_dialog.h"
#include "exam/exam_window.h"
#include "exam_paper.h"
#include "exam_support.h"
#include "fixture_bank.h"
#include "focus_support.h"
#include "recording_desktop.h"
#include "scripted_prompter.h"
#include "store/exam_statements.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using testing_support::focusIsVisible;
using testing_support::pictureOfControl;
using testing_support::waitUntil;

namespace {

class ExamRoomKeys : public testing::Test {
protected:
    void SetUp() override {
        testing_support::copyProgramFiles(fixture.programFolder());
        fixture.addDefaultHeader();
        testing_support::addExamBankContent(fixture.rows());
        fixture.finish();
    }

    static bool activate(QWidget& window) {
        window.show();
        window.activateWindow();
        return waitUntil([&] { return window.isActiveWindow(); });
    }
    // A key pressed and released as the platform delivers it: to the window,
    // which hands it to its focused widget.
    static void type(QWidget& window, Qt::Key key,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }
    static QString focused() {
        const QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName() : QString();
    }
    QString folder() const { return fixture.programFolder(); }

    testing_support::FixtureBank fixture;
    testing_support::ScriptedPrompter prompter;
    testing_support::RecordingDesktop desktop;
};

// Return in a count field stores the counts; on a focused button it presses it.
TEST_F(ExamRoomKeys, ReturnInTheSettingsStoresTheCountsAndPressesTheFocusedButton) {
    exam::ExamSettingsDialog settings(folder(), prompter, nullptr);
    ASSERT_TRUE(activate(settings));
    ASSERT_EQ(focused(), "RzEdit1");
    type(settings, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "12");
    type(settings, Qt::Key_Return);
    EXPECT_EQ(prompter.messages, QStringList{"设置成功！"});
    {
        store::Bank bank(fixture.bankPath());
        EXPECT_EQ(store::examParameters(bank)[0].txs, "12");
    }
    for (int i = 0; i < 8 && focused() != "RzBitBtn2"; ++i)
        type(settings, Qt::Key_Tab);
    ASSERT_EQ(focused(), "RzBitBtn2");
    type(settings, Qt::Key_Return);
    EXPECT_TRUE(settings.enterRequested());
    EXPECT_FALSE(settings.isVisible());
}

// The candidate screen opens on 开始考试, which Return presses; the focus
// shows on its dark ground wherever it goes.
TEST_F(ExamRoomKeys, TheCandidateScreenStartsOnStartAndShowsItsFocus) {
    int openedAt = -1;
    exam::CandidateScreen candidate(folder(), folder(), prompter,
                                    [&](int level) { openedAt = level; });
    ASSERT_TRUE(activate(candidate));
    auto* start = candidate.findChild<QPushButton*>("SpeedButton2");
    auto* logInAgain = candidate.findChild<QPushButton*>("SpeedButton1");
    ASSERT_TRUE(waitUntil([&] { return start->hasFocus(); })) << focused().toStdString();

    const QImage startFocused = pictureOfControl(&candidate, start);
    const QImage logInAgainPlain = pictureOfControl(&candidate, logInAgain);
    type(candidate, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(logInAgain->hasFocus());
    EXPECT_TRUE(focusIsVisible(pictureOfControl(&candidate, logInAgain), logInAgainPlain));
    EXPECT_TRUE(focusIsVisible(startFocused, pictureOfControl(&candidate, start)));

    type(candidate, Qt::Key_Tab);
    ASSERT_TRUE(start->hasFocus());
    type(candidate, Qt::Key_Return);
    EXPECT_EQ(openedAt, 1);
    EXPECT_TRUE(candidate.isVisible()) << "Return did not log out";
}

// Fields are named by their labels, pictures by the text they show.
TEST_F(ExamRoomKeys, FieldsAndPicturesOfTheEntryScreensAreNamed) {
    const auto nameOf = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    exam::ExamSettingsDialog settings(folder(), prompter, nullptr);
    QStringList counts;
    for (int row = 1; row <= 4; ++row)
        counts << nameOf(settings.findChild<QLineEdit*>(QStringLiteral("RzEdit%1").arg(row)));
    EXPECT_EQ(counts, (QStringList{"单项选择题:", "多项选择题:", "案例分析题:", "配伍选择题:"}));

    exam::ExamLoginScreen login(folder(), {});
    EXPECT_EQ(nameOf(login.findChild<QLineEdit*>("Edit1")), "准考证号");
    for (const char* picture : {"Image2", "Image3", "Image4"})
        EXPECT_FALSE(nameOf(login.findChild<QLabel*>(picture)).isEmpty()) << picture;
    EXPECT_EQ(nameOf(login.findChild<QLabel*>("Image3")), "考前须知：请核对准考证号后登录");
}

class AnswerSheetKeys : public ExamRoomKeys {
protected:
    void SetUp() override {
        ExamRoomKeys::SetUp();
        window = std::make_unique<exam::ExamWindow>(exam::ExamContext{folder(), folder(), prompter,
                                                                      desktop, nullptr,
                                                                      [] {
                                                                          return true;
                                                                      }},
                                                    1);
        QSignalSpy shown(window.get(), &exam::ExamWindow::questionShown);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return shown.count() >= 1; }));
        // The drawing's wait dialog had the focus for a moment.
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        for (auto* cell :
             window->findChild<QWidget*>("AnswerSheetCells")->findChildren<QPushButton*>())
            cells << cell;
        ASSERT_GE(cells.size(), 3);
        ASSERT_EQ(cells.front()->text(), window->currentTid());
    }
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ExamRoomKeys::type(*window, key, modifiers);
    }
    // Moves to the cell's item with a key and waits for its page.
    bool opens(Qt::Key key, const QPushButton* cell) {
        type(key);
        return waitUntil([&] { return window->currentTid() == cell->text(); });
    }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(name); }

    std::unique_ptr<exam::ExamWindow> window;
    QList<QPushButton*> cells;
};

// Tab goes from the bottom bar to the item's cell on the sheet, the arrows
// move among the cells, Return and Space open an item, and after the hand-in
// the paper is reviewed the same way.
TEST_F(AnswerSheetKeys, TheSheetIsReachedWalkedAndOpenedFromTheKeys) {
    // The first item answered by its letter; the focus is on 下一题.
    type(Qt::Key_A);
    ASSERT_TRUE(button("BitBtn2")->hasFocus());
    type(Qt::Key_Tab);
    type(Qt::Key_Tab);
    ASSERT_TRUE(button("BitBtn5")->hasFocus());
    const QImage plain = pictureOfControl(window.get(), cells[0]);
    type(Qt::Key_Tab);
    ASSERT_TRUE(cells[0]->hasFocus()) << focused().toStdString();
    EXPECT_TRUE(focusIsVisible(pictureOfControl(window.get(), cells[0]), plain));

    type(Qt::Key_Right);
    EXPECT_TRUE(cells[1]->hasFocus());
    type(Qt::Key_End);
    EXPECT_TRUE(cells.back()->hasFocus());
    type(Qt::Key_Home);
    EXPECT_TRUE(cells[0]->hasFocus());
    type(Qt::Key_Right);
    ASSERT_TRUE(opens(Qt::Key_Return, cells[1]));
    EXPECT_TRUE(cells[1]->hasFocus()) << "the focus stays on the sheet";
    EXPECT_FALSE(prompter.messages.join('\n').contains("请答完"));

    // Shift+Tab leaves the sheet for the hand-in, whose Return hands in.
    type(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(button("BitBtn5")->hasFocus());
    prompter.confirmAnswer = true;
    type(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return window->session()->handedIn(); }));

    // The review: the sheet is the next stop again, on the cell left last.
    type(Qt::Key_Tab);
    ASSERT_TRUE(cells[1]->hasFocus()) << focused().toStdString();
    type(Qt::Key_Left);
    ASSERT_TRUE(opens(Qt::Key_Space, cells[0]));
    type(Qt::Key_End);
    ASSERT_TRUE(opens(Qt::Key_Return, cells.back()));
}

// The legend's swatches say their colour; the label beside each says what
// it stands for.
TEST_F(AnswerSheetKeys, TheLegendSwatchesAreNamed) {
    QStringList names;
    for (auto* frame : window->findChild<QWidget*>("AnswerSheetCells")->findChildren<QFrame*>())
        if (!qobject_cast<QLabel*>(frame) && !qobject_cast<QPushButton*>(frame))
            names << frame->accessibleName();
    EXPECT_EQ(names, (QStringList{"蓝色", "红色", "无填充"}));
}

} // namespace

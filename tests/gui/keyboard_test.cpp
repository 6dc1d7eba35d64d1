// The program from the keyboard alone: keys go to the window that has the
// focus, the way the window system delivers them, and no mouse event is sent.

#include "app/chapter_tree_view.h"
#include "app/shortcut_table.h"
#include "collections/view_mode.h"
#include "exam/exam_window.h"
#include "exam_paper.h"
#include "exam_support.h"
#include "focus_support.h"
#include "main_window_fixture.h"
#include "practice/result_window.h"
#include "services/feedback_dialog.h"
#include "store/question_statements.h"
#include "widgets/picture_button.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

using testing_support::scriptResult;
using testing_support::waitUntil;
using widgets::PictureButton;

namespace {

// Counts every mouse event the application sees.
class MouseEventCounter : public QObject {
public:
    MouseEventCounter() { qApp->installEventFilter(this); }
    ~MouseEventCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++count;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

class Keyboard : public testing_support::MainWindowTest {
protected:
    void SetUp() override {
        createWindow(2, 1, [](store::BankBuilder& rows) {
            rows.addExamParameter({"0", "20"});
            rows.addExamParameter({"0", "0"});
            rows.addExamParameter({"3", "0"});
            rows.addExamParameter({"3", "0"});
            testing_support::addExamBankContent(rows);
        });
        QSignalSpy shown(window.get(), &app::MainWindow::pageShown);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(shown.wait(20000));
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    }

    // A key pressed and released on the control that has the focus.
    static void key(Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, pressed, modifiers);
    }
    // A key pressed and released at the window that has the focus, the way
    // the window system hands it over: the exam window hears its letters there.
    static void keyAtWindow(Qt::Key pressed) {
        QWindow* target = QGuiApplication::focusWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, pressed);
    }
    static void shortcut(const char* keys) {
        const QKeySequence sequence(QString::fromLatin1(keys));
        const QKeyCombination combination = sequence[0];
        key(combination.key(), combination.keyboardModifiers());
    }
    // Tab until `target` has the focus; false when it never gets it.
    static bool inPage(const QWidget* widget) {
        for (; widget; widget = widget->parentWidget())
            if (qobject_cast<const web::HtmlView*>(widget))
                return true;
        return false;
    }
    // The page takes its Tab keys in turn, so each waits for it.
    static bool tabTo(QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QWidget* before = QApplication::focusWidget();
            key(Qt::Key_Tab);
            if (inPage(before))
                waitUntil([&] { return QApplication::focusWidget() != before; }, 300);
        }
        return QApplication::focusWidget() == target;
    }
    static QString pageScript(web::HtmlView* view, const QString& script) {
        return scriptResult(view, script).value_or(QVariant()).toString();
    }
    QString focusedElementId() { return pageScript(window->page(), "document.activeElement.id"); }
    static bool activate(QWidget& dialog) {
        dialog.show();
        dialog.activateWindow();
        return waitUntil([&] { return dialog.isActiveWindow(); });
    }
    bool pageHasFocus() const {
        const QWidget* focused = QApplication::focusWidget();
        return focused && window->page()->isAncestorOf(focused);
    }
};

// A candidate's evening: a chapter, an answer, its explanation, the grade, a
// favourite and the favourites, then a short exam up to the hand-in.
TEST_F(Keyboard, ACandidatesEveningNeedsNoMouse) {
    MouseEventCounter mouse;
    QSignalSpy pages(window.get(), &app::MainWindow::pageShown);

    // The chapter tree: arrows move, Enter opens, the page takes the focus.
    shortcut("Ctrl+T");
    ASSERT_EQ(QApplication::focusWidget(), tree());
    ASSERT_EQ(tree()->currentItem()->text(0), "第1章");
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return pages.count() == 1; }));
    EXPECT_EQ(window->currentChapterId(), "101");
    EXPECT_TRUE(pageHasFocus());

    // Tab reaches the first option, Space ticks it.
    key(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return focusedElementId() == "111"; }, 5000))
        << focusedElementId().toStdString();
    key(Qt::Key_Space);
    EXPECT_TRUE(waitUntil(
        [&] { return testing_support::checkedIds(window->page()).contains("111"); }, 5000));

    // The focused question's answer shows and hides.
    const QString answerShown = "document.getElementById('ansnote11').style.display";
    shortcut("Ctrl+J");
    EXPECT_TRUE(waitUntil([&] { return pageScript(window->page(), answerShown) == "block"; }));
    EXPECT_EQ(focusedElementId(), "xs11");

    // Its favourite button is the next stop; Space stores the favourite.
    key(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return focusedElementId() == "sc"; }, 5000));
    key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return prompter.messages.contains("收藏成功！"); }));

    // Grading; the score window closes with Esc.
    bool scoreClosed = false;
    prompter.onModal = [&](QDialog& dialog) {
        ASSERT_EQ(dialog.objectName(), "TForm15");
        QSignalSpy table(&dialog, SIGNAL(tableShown()));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
        ASSERT_TRUE(table.wait(20000));
        key(Qt::Key_Escape);
        scoreClosed = waitUntil([&] { return !dialog.isVisible(); });
    };
    prompter.yesAnswer = true;
    shortcut("Ctrl+G");
    ASSERT_TRUE(waitUntil([&] { return prompter.dialogs.contains("TForm15"); }));
    EXPECT_TRUE(scoreClosed);
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));

    // The favourites.
    const qsizetype pagesBefore = pages.count();
    shortcut("Ctrl+2");
    EXPECT_EQ(window->viewKey(), collections::favouritesViewKey);
    EXPECT_TRUE(waitUntil([&] { return pages.count() > pagesBefore; }));

    // A short exam: settings, login, candidate, the exam, the hand-in.
    bool handedIn = false;
    prompter.confirmAnswer = true;
    prompter.onModal = [&](QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        if (auto* exam = qobject_cast<exam::ExamWindow*>(&dialog)) {
            ASSERT_TRUE(waitUntil([&] { return exam->currentTid() == "1"; }));
            dialog.activateWindow();
        }
        ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }))
            << dialog.objectName().toStdString();
        const QString form = dialog.objectName();
        if (form == "TForm6") {
            ASSERT_TRUE(tabTo(dialog.findChild<QPushButton*>("RzBitBtn2")));
            key(Qt::Key_Space);
        } else if (form == "TForm2") {
            ASSERT_TRUE(tabTo(dialog.findChild<QPushButton*>("RzBitBtn1")));
            key(Qt::Key_Return);
        } else if (form == "TForm3") {
            ASSERT_TRUE(tabTo(dialog.findChild<QPushButton*>("SpeedButton2")));
            key(Qt::Key_Return);
        } else if (form == "TForm4") {
            auto& exam = static_cast<exam::ExamWindow&>(dialog);
            // A letter ticks its option of a single-choice item and hands the
            // focus to "next"; Enter goes on to the next item.
            const QString firstOption = "document.getElementById('111') !== null";
            ASSERT_TRUE(waitUntil([&] { return pageScript(exam.page(), firstOption) == "true"; }));
            keyAtWindow(Qt::Key_A);
            ASSERT_TRUE(waitUntil(
                [&] { return testing_support::checkedIds(exam.page()) == QSet<QString>{"111"}; }));
            EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton*>("BitBtn2"));
            key(Qt::Key_Return);
            ASSERT_TRUE(waitUntil([&] { return exam.currentTid() != "1"; }));
            auto* answered = dialog.findChild<QLabel*>("Label6");
            EXPECT_TRUE(waitUntil([&] { return answered->text() == "1"; }));
            ASSERT_TRUE(tabTo(dialog.findChild<QPushButton*>("BitBtn5")));
            key(Qt::Key_Return);
            handedIn = waitUntil([&] { return exam.session()->handedIn(); });
            key(Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible());
        }
    };
    shortcut("Ctrl+4");
    EXPECT_EQ(prompter.dialogs, (QStringList{"TForm15", "TForm6", "TForm2", "TForm3", "TForm4"}));
    EXPECT_TRUE(handedIn);
    EXPECT_EQ(mouse.count, 0);
}

// Every picture button says what it is and which keys press it, and Enter
// and Space press the focused one.
TEST_F(Keyboard, PictureButtonsAreNamedFocusableAndPressedByKeys) {
    QStringList unnamed;
    for (PictureButton* button : window->findChildren<PictureButton*>()) {
        if (button->accessibleName().isEmpty() || !button->toolTip().contains(QStringLiteral("（")))
            unnamed << button->objectName();
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << button->objectName().toStdString();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        EXPECT_EQ(accessible->text(QAccessible::Name), button->accessibleName());
    }
    EXPECT_EQ(unnamed, QStringList());
    EXPECT_EQ(child<PictureButton>("NewImage12")->toolTip(), "提交试卷（Ctrl+G）");

    // Keys bound to one action only, each a valid sequence.
    QMap<QString, QString> nameOfKey;
    for (const app::Shortcut& row : app::shortcutTable()) {
        if (!*row.control)
            continue;
        for (const QString& keys : QString::fromLatin1(row.keys).split("; ")) {
            EXPECT_FALSE(QKeySequence(keys).isEmpty()) << keys.toStdString();
            const QString action = QString::fromUtf8(row.name);
            EXPECT_TRUE(!nameOfKey.contains(keys) || nameOfKey[keys] == action ||
                        QString::fromLatin1(row.keys) == "Ctrl+D" ||
                        QString::fromLatin1(row.keys) == "F11" ||
                        QString::fromLatin1(row.keys) == "Ctrl+F10" ||
                        QString::fromLatin1(row.keys) == "Ctrl+Shift+J")
                << keys.toStdString();
            nameOfKey[keys] = action;
        }
    }

    // Tab visits the tool bar left to right.
    auto* first = child<PictureButton>("gjst");
    first->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child("NewImage1"));
    int clicks = 0;
    auto* zoomIn = child<PictureButton>("NewImage14");
    QObject::connect(zoomIn, &PictureButton::clicked, [&] { ++clicks; });
    zoomIn->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    key(Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(window->fontLevel(), 4);
    // Ctrl+D presses whichever of show and hide all answers is on show.
    shortcut("Ctrl+D");
    EXPECT_TRUE(child("NewImage16")->isVisibleTo(window.get()));
    shortcut("Ctrl+D");
    EXPECT_TRUE(child("NewImage10")->isVisibleTo(window.get()));
}

// Tab takes the window's parts in the order they stand, from the title bar
// down to the status bar, though the page's view is made before the others.
TEST_F(Keyboard, TabTakesThePartsOfTheWindowInTheOrderTheyStand) {
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w != window.get(); w = w->nextInFocusChain())
        chain << w;
    const QList<QWidget*> parts = {child("searchField"), child("gjst"),       tree(),
                                   child("NewImage10"),  child("NewImage12"), window->page(),
                                   child("nightMode")};
    qsizetype before = -1;
    for (QWidget* part : parts) {
        ASSERT_NE(part, nullptr);
        const qsizetype at = chain.indexOf(part);
        EXPECT_GT(at, before) << part->objectName().toStdString();
        before = at;
    }
    // From the page bar's last button the next Tab goes into the page.
    QWidget* lastOfBar = child("NewImage17");
    lastOfBar->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    EXPECT_TRUE(pageHasFocus()) << QApplication::focusWidget()->objectName().toStdString();
}

// Every dialog of the tool bar and of the page closes with Esc.
TEST_F(Keyboard, EveryDialogClosesWithEscape) {
    const std::pair<const char*, const char*> dialogs[] = {{"Ctrl+B", "TForm13"},
                                                           {"Ctrl+Shift+B", "TForm14"},
                                                           {"Ctrl+3", "TForm16"},
                                                           {"Ctrl+5", "TForm6"}};
    for (const auto& [keys, form] : dialogs) {
        SCOPED_TRACE(form);
        bool closed = false;
        prompter.onModal = [&](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), form);
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
            key(Qt::Key_Escape);
            closed = waitUntil([&] { return !dialog.isVisible(); });
            dialog.close();
        };
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
        shortcut(keys);
        EXPECT_TRUE(closed);
    }
    EXPECT_EQ(prompter.dialogs, (QStringList{"TForm13", "TForm14", "TForm16", "TForm6"}));

    services::FeedbackDialog* feedback = window->feedbackDialog();
    feedback->prepare();
    feedback->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return feedback->isActiveWindow(); }));
    key(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !feedback->isVisible(); }));
}

// The page bar's buttons are visited in the order they stand, and the
// practice modes' buttons are as wide as their neighbours, their labels set
// in the same type.
TEST_F(Keyboard, ThePageBarIsVisitedLeftToRightAndItsButtonsAlike) {
    QList<QWidget*> standing;
    for (auto* button : child("Panel4")->findChildren<PictureButton*>())
        if (button->isVisibleTo(window.get()))
            standing << button;
    std::sort(standing.begin(), standing.end(),
              [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    ASSERT_EQ(standing.size(), 8);
    standing.front()->setFocus(Qt::TabFocusReason);
    QStringList visited = {QApplication::focusWidget()->objectName()};
    for (int i = 1; i < standing.size(); ++i) {
        key(Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QStringList order;
    for (QWidget* button : standing)
        order << button->objectName();
    EXPECT_EQ(visited, order);

    // The height the ink of a button's label takes in its picture.
    const auto inkHeight = [](const QWidget* button) {
        const QImage picture = static_cast<const QLabel*>(button)->pixmap().toImage();
        int top = picture.height(), bottom = -1;
        for (int y = 4; y < picture.height() - 4; ++y)
            for (int x = 4; x < picture.width() - 4; ++x)
                if (picture.pixelColor(x, y).lightness() < 100) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top;
    };
    QWidget* zoomIn = child("NewImage14");
    for (const char* name : {"RandomPractice", "InstantJudgingOff"}) {
        QWidget* button = child(name);
        EXPECT_EQ(button->size(), zoomIn->size()) << name;
        EXPECT_NEAR(inkHeight(button), inkHeight(zoomIn), 1) << name;
    }
}

// The wrong-question list is no trap: Tab leaves it for its four buttons and
// comes back, Space ticks the row the cursor is on, and Return closes the
// dialog with nothing ticked or deleted.
TEST_F(Keyboard, TheWrongQuestionListLetsTheKeysOutAndReturnTicksNothing) {
    {
        store::Bank bank(fixture.bankPath());
        for (qint64 id : {11, 21, 31})
            store::setQuestionFlag(bank, id, store::QuestionFlag::Wrong, true);
    }
    QList<Qt::CheckState> ticks;
    bool closed = false;
    prompter.onModal = [&](QDialog& dialog) {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
        auto* list = dialog.findChild<QTableWidget*>("lstDetail");
        ASSERT_EQ(list->rowCount(), 3);
        ASSERT_EQ(QApplication::focusWidget(), list);
        QStringList visited;
        for (int i = 0; i < 5; ++i) {
            key(Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(visited, (QStringList{"btnSelAll", "btnInvert", "bsSkinButton1", "bsSkinButton2",
                                        "lstDetail"}));
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "bsSkinButton2");
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), list);

        key(Qt::Key_Down);
        key(Qt::Key_Right);
        key(Qt::Key_Space);
        key(Qt::Key_Return);
        closed = waitUntil([&] { return !dialog.isVisible(); });
        for (int row = 0; row < list->rowCount(); ++row)
            ticks << list->item(row, 0)->checkState();
    };
    shortcut("Ctrl+3");
    ASSERT_EQ(prompter.dialogs, QStringList{"TForm16"});
    EXPECT_TRUE(closed);
    EXPECT_EQ(ticks, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    store::Bank bank(fixture.bankPath());
    EXPECT_EQ(store::wrongQuestionsById(bank).size(), 3u);
}

// Grading shows every answer, which moves the options down the page: the
// option that had the focus is brought back into view whole.
TEST_F(Keyboard, AfterGradingTheFocusedOptionIsInView) {
    QSignalSpy pages(window.get(), &app::MainWindow::pageShown);
    shortcut("Ctrl+T");
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return pages.count() == 1; }));
    ASSERT_TRUE(pageHasFocus());
    const QString focusedBox = "(function () { var e = document.activeElement;"
                               " var r = e.getBoundingClientRect();"
                               " return e.type + ' ' + r.top + ' ' + r.bottom + ' ' +"
                               " window.innerHeight; })()";
    // Down the page by Tab to an option of the lower half of the view.
    const auto box = [&] {
        return pageScript(window->page(), focusedBox).split(' ');
    };
    bool lowOption = false;
    for (int i = 0; i < 40 && !lowOption; ++i) {
        const QString before = focusedElementId();
        key(Qt::Key_Tab);
        waitUntil([&] { return focusedElementId() != before; }, 2000);
        const QStringList now = box();
        lowOption = now.size() == 4 && (now[0] == "radio" || now[0] == "checkbox") &&
                    now[2].toDouble() > now[3].toDouble() * 0.6;
    }
    ASSERT_TRUE(lowOption) << box().join(' ').toStdString();
    const QString option = focusedElementId();
    prompter.onModal = [&](QDialog& dialog) {
        QSignalSpy table(&dialog, SIGNAL(tableShown()));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(waitUntil([&] { return dialog.isActiveWindow(); }));
        ASSERT_TRUE(table.wait(20000));
        key(Qt::Key_Escape);
    };
    shortcut("Ctrl+G");
    ASSERT_TRUE(waitUntil([&] { return prompter.dialogs.contains("TForm15"); }));
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow() && pageHasFocus(); }));
    EXPECT_EQ(focusedElementId(), option);
    const auto inView = [&] {
        const QStringList now = box();
        return now.size() == 4 && now[1].toDouble() >= 0 && now[2].toDouble() <= now[3].toDouble();
    };
    EXPECT_TRUE(waitUntil(inView, 5000)) << box().join(' ').toStdString();
}

// A section shows a box that says it holds chapters, open or closed; a name
// longer than the tree is read by scrolling, and the tooltip names a chapter
// with its place, so chapters of one name in two sections are told apart.
class KeyboardTree : public testing_support::MainWindowTest {};

TEST_F(KeyboardTree, SectionsShowTheirBoxAndNamesAreReadInFullWithTheirPlace) {
    const QString longName = QStringLiteral("第 1～100 题 ") + QString(40, u'长');
    createWindow(2, 1, [&](store::BankBuilder& rows) {
        rows.addNode({103, longName, 10, 0, {}, {}});
        rows.addNode({202, longName, 20, 0, {}, {}});
    });
    window->show();
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    QTreeWidget* tree = this->tree();
    ASSERT_TRUE(waitUntil([&] { return tree->topLevelItemCount() == 1; }));
    QTreeWidgetItem* top = tree->topLevelItem(0);
    tree->setCurrentItem(top->child(0)->child(1));
    QTreeWidgetItem* firstSection = top->child(0);
    QTreeWidgetItem* lastSection = top->child(1);
    QTreeWidgetItem* lastChapter = firstSection->child(firstSection->childCount() - 1);
    ASSERT_TRUE(firstSection->isExpanded());
    ASSERT_FALSE(lastSection->isExpanded());

    // The last column of the branch lines, where the box stands.
    const auto branchMark = [&](QTreeWidgetItem* item) {
        const QRect row = tree->visualItemRect(item);
        const int indent = tree->indentation();
        const int depth = app::ChapterTreeView::levelOf(item) + 1;
        return tree->viewport()
            ->grab(QRect(depth * indent - indent - tree->horizontalScrollBar()->value(), row.y(),
                         indent, row.height()))
            .toImage();
    };
    // Both last of their branch: the lines alone would look the same.
    const QImage closedSection = branchMark(lastSection);
    EXPECT_NE(closedSection, branchMark(lastChapter));
    tree->setCurrentItem(lastSection);
    ASSERT_TRUE(lastSection->isExpanded());
    EXPECT_NE(branchMark(lastSection), closedSection);

    // The long name is laid out whole, the tree scrolls sideways to it.
    tree->setCurrentItem(firstSection);
    QTreeWidgetItem* longChapter = firstSection->child(2);
    ASSERT_EQ(longChapter->text(0), longName);
    EXPECT_GE(tree->visualItemRect(longChapter).width(),
              tree->fontMetrics().horizontalAdvance(longName));
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);

    const auto tooltipOf = [&](QTreeWidgetItem* item) {
        const QPoint at = tree->visualItemRect(item).center();
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &help);
        return QToolTip::text();
    };
    const QString shortName = longName.toHtmlEscaped();
    EXPECT_TRUE(tooltipOf(longChapter).contains("总论 › 第一节 › " + shortName))
        << tooltipOf(longChapter).toStdString();
    tree->setCurrentItem(lastSection);
    EXPECT_TRUE(tooltipOf(lastSection->child(1)).contains("总论 › 第二节 › " + shortName))
        << tooltipOf(lastSection->child(1)).toStdString();
    QToolTip::hideText();
}

// Controls that show a picture or nothing but a box have Chinese names, and
// the buttons under each question name the question they act on.
TEST_F(Keyboard, ControlsWithoutTextHaveChineseNames) {
    const auto nameOf = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QList<QToolButton*> clear = child("searchField")->findChildren<QToolButton*>();
    ASSERT_EQ(clear.size(), 1);
    EXPECT_EQ(nameOf(clear.front()), "清除搜索内容");

    // The page's buttons: the number follows the text as it turns over.
    const auto labelOf = [&](const char* selector) {
        return pageScript(
            window->page(),
            QStringLiteral("document.querySelector(\"%1\").getAttribute('aria-label')")
                .arg(QLatin1String(selector)));
    };
    EXPECT_EQ(labelOf("#xs11"), "显示答案（第 1 题）");
    EXPECT_EQ(labelOf("[name=sanyangbj]"), "笔记（第 1 题）");
    EXPECT_EQ(labelOf("#xs31"), "显示答案（第 3.1 题）");
    shortcut("Ctrl+D");
    EXPECT_TRUE(waitUntil([&] { return labelOf("#xs11") == "隐藏答案（第 1 题）"; }))
        << labelOf("#xs11").toStdString();

    {
        store::Bank bank(fixture.bankPath());
        store::setQuestionFlag(bank, 11, store::QuestionFlag::Wrong, true);
    }
    prompter.onModal = [&](QDialog& dialog) {
        dialog.show();
        auto* list = dialog.findChild<QTableWidget*>("lstDetail");
        EXPECT_EQ(nameOf(list), "错题列表");
        QAccessibleInterface* cell =
            QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(0, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), "选择第 1 题");
        EXPECT_TRUE(cell->state().checkable);
        dialog.close();
    };
    shortcut("Ctrl+3");

    // The score window's picture button, which Return presses.
    bool closedByReturn = false;
    prompter.onModal = [&](QDialog& dialog) {
        EXPECT_EQ(nameOf(dialog.findChild<PictureButton*>("NewImage1")), "关闭");
        ASSERT_TRUE(activate(dialog));
        key(Qt::Key_Return);
        closedByReturn = waitUntil([&] { return !dialog.isVisible(); });
        dialog.close();
    };
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    shortcut("Ctrl+G");
    ASSERT_TRUE(waitUntil([&] { return prompter.dialogs.contains("TForm15"); }));
    EXPECT_EQ(prompter.dialogs, (QStringList{"TForm16", "TForm15"}));
    EXPECT_TRUE(closedByReturn);
}

} // namespace

// The program's message boxes: icon, title, text, buttons and answers,
// including a box closed without a button.
#include "core/forms/QtMessageService.h"
#include "support/TestState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qoma::gui;

// Ends a box that the test's action failed to close; without it the blocking show call would hang
// the run.
constexpr int kLimitMilliseconds = 20000;

// The service's show call blocks until the box ends, so showAndAct queues its work on timers
// beforehand and lets the box's own event loop run it. What the box displayed is kept in members
// for checks after it has gone.
class QtMessages : public testing::Test {
protected:
    // Shows the box and acts on it once it is open; a box still open at the
    // limit is closed so that the test ends.
    int showAndAct(MessageIcon icon, MessageButtons buttons, const std::function<void(QMessageBox&)>& act)
    {
        bool acted = false;
        // Declared before it is assigned because the lambda queues itself again by this name. The
        // captured locals stay valid while show blocks.
        std::function<void()> poll;
        poll = [&] {
            // Gives null until the message box is the active modal widget; the poll then tries
            // again 10 ms later.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, poll);
                return;
            }
            acted = true;
            // Read before the action runs, since the action ends the box.
            shownIcon = box->icon();
            shownTitle = box->windowTitle();
            shownText = box->text();
            owner = box->parentWidget();
            act(*box);
        };
        QTimer::singleShot(0, poll);
        // A local timer, so it is gone when the function returns and cannot close the box of a
        // later call.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] {
            if (QWidget* open = QApplication::activeModalWidget()) open->close();
        });
        limit.start(kLimitMilliseconds);
        const int answer =
            service.show(icon, QStringLiteral("WARNING"), QStringLiteral("Reset all forced signals?"), buttons);
        EXPECT_TRUE(acted);
        return answer;
    }

    static void click(QMessageBox& box, QMessageBox::StandardButton which)
    {
        QTest::mouseClick(box.button(which), Qt::LeftButton);
    }

    qoma::guitest::TestState t;
    QWidget mainWindow;
    // The parent is supplied through a callable; the owner check in the first test confirms that
    // the box really hangs on mainWindow.
    QtMessageService service{[this] { return &mainWindow; }};
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QString shownTitle;
    QString shownText;
    QWidget* owner = nullptr;
};

TEST_F(QtMessages, ButtonsGiveTheirAnswers)
{
    EXPECT_EQ(showAndAct(MessageIcon::Warning, MessageButtons::OkCancel,
                         [](QMessageBox& box) { click(box, QMessageBox::Ok); }),
              answer::kOk);
    EXPECT_EQ(shownIcon, QMessageBox::Warning);
    EXPECT_EQ(shownTitle, "WARNING");
    EXPECT_EQ(shownText, "Reset all forced signals?");
    EXPECT_EQ(owner, &mainWindow);
    EXPECT_EQ(showAndAct(MessageIcon::Question, MessageButtons::YesNo,
                         [](QMessageBox& box) { click(box, QMessageBox::Yes); }),
              answer::kYes);
    EXPECT_EQ(showAndAct(MessageIcon::Critical, MessageButtons::AbortRetryIgnore,
                         [](QMessageBox& box) { click(box, QMessageBox::Ignore); }),
              answer::kIgnore);
}

TEST_F(QtMessages, ClosingABoxAnswersItsCancelButton)
{
    // Escape stands for closing without a button. Cancel is the answer where it exists, even
    // beside No; with Yes and No it is No, and a lone OK answers kOk.
    const auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
    EXPECT_EQ(showAndAct(MessageIcon::None, MessageButtons::OkCancel, escape), answer::kCancel);
    EXPECT_EQ(showAndAct(MessageIcon::None, MessageButtons::Ok, escape), answer::kOk);
    EXPECT_EQ(showAndAct(MessageIcon::None, MessageButtons::YesNo, escape), answer::kNo);
    EXPECT_EQ(showAndAct(MessageIcon::None, MessageButtons::YesNoCancel, escape), answer::kCancel);
}

} // namespace

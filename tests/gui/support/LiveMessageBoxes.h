#pragma once
// A message service that shows every box as the running program does (the
// program's own QMessageBox, modal and the active window while it is open),
// runs a test's action once the box is the active window (what timers do
// while the user reads it), then answers it from a script: OK, or the box's
// cancel answer when the script is empty. Keeps every box it showed.

#include "core/forms/QtMessageService.h"
#include "support/ScriptedMessages.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace qoma::guitest {

class LiveMessageBoxes : public gui::MessageService {
public:
    int show(gui::MessageIcon icon, const QString& title, const QString& text, gui::MessageButtons buttons) override
    {
        shown.push_back({icon, title, text, buttons});
        int answer = buttons == gui::MessageButtons::Ok ? gui::answer::kOk : gui::answer::kCancel;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        const std::function<void()> action = whileOpen;
        // A box shown while another is open is answered first, by its own
        // show: the box under it waits for its turn.
        const int level = ++open_;
        QTimer answering;
        answering.setInterval(5);
        // A box that never becomes the active window is answered all the same.
        const QDeadlineTimer deadline(kActivationMilliseconds);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || level != open_) return;
            const bool active = QApplication::activeWindow() == box;
            if (!active && !deadline.hasExpired()) return;
            answering.stop();
            if (!active) ++notActive;
            if (action) action();
            if (QAbstractButton* button = box->button(buttonOf(answer)))
                button->click();
            else
                box->reject();
        });
        answering.start();
        const int given =
            gui::QtMessageService([this] { return owner ? owner() : nullptr; }).show(icon, title, text, buttons);
        --open_;
        return given;
    }

    // The boxes' owner (the main window); none: no owner.
    std::function<QWidget*()> owner;
    // Runs while each box is open and active.
    std::function<void()> whileOpen;
    std::deque<int> answers;
    std::vector<ShownMessage> shown;
    // Boxes that did not become the active window in time.
    int notActive = 0;

private:
    static constexpr int kActivationMilliseconds = 5000;
    // Boxes open, the innermost last.
    int open_ = 0;

    static QMessageBox::StandardButton buttonOf(int answer)
    {
        switch (answer) {
            case gui::answer::kOk:
                return QMessageBox::Ok;
            case gui::answer::kAbort:
                return QMessageBox::Abort;
            case gui::answer::kRetry:
                return QMessageBox::Retry;
            case gui::answer::kIgnore:
                return QMessageBox::Ignore;
            case gui::answer::kYes:
                return QMessageBox::Yes;
            case gui::answer::kNo:
                return QMessageBox::No;
            default:
                return QMessageBox::Cancel;
        }
    }
};

} // namespace qoma::guitest

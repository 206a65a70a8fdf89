#pragma once
// Answers the modal dialog that a component call shows on the client's
// thread, as a user would: a timer polls for it while the call runs its
// modal loop, within a bounded number of turns.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace qoma::testing {

class ModalDialogAnswer {
public:
    // answer() gets the dialog once it shows; polling stops after maxTurns
    // turns of 20 ms without one.
    ModalDialogAnswer(std::function<void(QDialog&)> answer, int maxTurns) : answer_(std::move(answer))
    {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this, maxTurns] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr) {
                poll_.stop();
                shown_ = true;
                answer_(*dialog);
            } else if (++turns_ > maxTurns) {
                poll_.stop();
            }
        });
        poll_.start();
    }
    bool shown() const { return shown_; }

private:
    std::function<void(QDialog&)> answer_;
    QTimer poll_;
    int turns_ = 0;
    bool shown_ = false;
};

} // namespace qoma::testing

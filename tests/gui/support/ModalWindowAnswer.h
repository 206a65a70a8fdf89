#pragma once
// Answers a program's modal window while the code that showed it waits: as
// soon as the window named is the active modal window, the answer runs on it
// (by default: its button named is clicked). Counts the windows answered.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qoma::guitest {

class ModalWindowAnswer {
public:
    ModalWindowAnswer(const char* window, std::function<void(QWidget&)> answer)
        : window_(window), answer_(std::move(answer))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1StringView(window_)) return;
            ++answered;
            answer_(*modal);
        });
        timer_.start();
    }
    ModalWindowAnswer(const char* window, const char* button)
        : ModalWindowAnswer(window, [button](QWidget& modal) {
              if (auto* b = modal.findChild<QPushButton*>(QString::fromLatin1(button))) b->click();
          })
    {
    }

    int answered = 0;

private:
    const char* window_;
    std::function<void(QWidget&)> answer_;
    QTimer timer_;
};

} // namespace qoma::guitest

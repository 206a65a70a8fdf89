#pragma once
// Answers a program's modal window while the code that showed it waits: as
// soon as the window named is the active modal window, its button named is
// clicked. Counts the windows answered.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace qoma::guitest {

class ModalWindowAnswer {
public:
    ModalWindowAnswer(const char* window, const char* button) : window_(window), button_(button)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QLatin1StringView(window_)) return;
            if (auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(button_))) {
                ++answered;
                button->click();
            }
        });
        timer_.start();
    }

    int answered = 0;

private:
    const char* window_;
    const char* button_;
    QTimer timer_;
};

} // namespace qoma::guitest

#pragma once
// The drive part of the main window's status box: the command-access switch
// (FrameBefehl), the power lamp with the drive state (Frame2), the power
// switch (FrameEnable), Stop and fault Reset, the stop-fault label over the
// error list and the column of halt, position, access and command-interface
// labels. It draws the status poll's box and forwards each click to the
// command switches in one line; drawing a switch is no click on it.

#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace qoma::gui {

struct AppState;
class MainWindowLogic;

class StatusBoxPanel : public QWidget {
    Q_OBJECT
public:
    StatusBoxPanel(AppState& state, MainWindowLogic& logic, QWidget* parent);

    // Placed by the main window: above the error list, and right of it.
    QLabel* stopFaultLabel() const { return stopFaultLabel_; }
    QWidget* infoColumn() const { return infoColumn_; }

    void render();

private:
    QRadioButton* option(const QString& name, int text, QWidget* parent);

    AppState& state_;
    MainWindowLogic& logic_;
    QRadioButton* activeOn_ = nullptr;
    QRadioButton* activeOff_ = nullptr;
    QRadioButton* enableOn_ = nullptr;
    QRadioButton* enableOff_ = nullptr;
    QLabel* lamp_ = nullptr;
    QLabel* enableLabel_ = nullptr;
    QLabel* stateLabel_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* faultReset_ = nullptr;
    QLabel* stopFaultLabel_ = nullptr;
    QWidget* infoColumn_ = nullptr;
    QLabel* halt_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* access_ = nullptr;
    QLabel* deviceInterface_ = nullptr;
};

} // namespace qoma::gui

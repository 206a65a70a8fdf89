#pragma once
// The encoder position window's form: the info text, the value row with its
// stepper, Set and Close; it draws EncoderPositionLogic's state. Its close
// box hides it and tells closed, for its holder to unload it; Close only
// hides it.

#include "operation/EncoderPositionLogic.h"

#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qoma::gui {

class frmEncoderPositionSet : public QWidget {
public:
    frmEncoderPositionSet(EncoderPositionLogic& logic, QWidget* owner = nullptr);

    QLabel* lblInfoText = nullptr;
    QGroupBox* frmEncoderposition = nullptr;
    QLabel* lblEncoderName = nullptr;
    QLabel* lblEncoderAnweisung = nullptr;
    QLineEdit* txtEncoderPosition = nullptr;
    QSpinBox* UpDownEncoderPosition = nullptr;
    QLabel* lblEncoderUnit = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdButtonClose = nullptr;

    void render();
    std::function<void()> closed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EncoderPositionLogic& logic_;
};

} // namespace qoma::gui

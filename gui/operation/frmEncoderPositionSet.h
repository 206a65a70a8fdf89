#pragma once
// The encoder position window's form: the info text, the value row with its
// stepper, Set and Close; it draws EncoderPositionLogic's state.

#include "operation/EncoderPositionLogic.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qoma::gui {

class frmEncoderPositionSet : public QWidget {
public:
    frmEncoderPositionSet(EncoderPositionLogic& logic, QWidget* owner = nullptr);

    QLabel* lblInfoText = nullptr;
    QLabel* lblEncoderName = nullptr;
    QLabel* lblEncoderAnweisung = nullptr;
    QLineEdit* txtEncoderPosition = nullptr;
    QSpinBox* UpDownEncoderPosition = nullptr;
    QLabel* lblEncoderUnit = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdButtonClose = nullptr;

    void render();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    EncoderPositionLogic& logic_;
};

} // namespace qoma::gui

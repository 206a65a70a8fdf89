#pragma once
// The CAN connection dialog: a thin form over VerbindCanLogic.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qoma::gui {

struct AppState;
class VerbindCanLogic;

class frmVerbindCAN : public QDialog {
    Q_OBJECT
public:
    frmVerbindCAN(const AppState& state, VerbindCanLogic& logic, QWidget* owner);

    QComboBox* BaudCombo = nullptr;
    QLineEdit* AdrTextbox = nullptr;
    QComboBox* HardwareCombo = nullptr;
    QLabel* IOAdrLabel = nullptr;
    QLineEdit* IOAdrText = nullptr;
    QLabel* IrqLabel = nullptr;
    QLineEdit* IrqText = nullptr;
    QCheckBox* Check1 = nullptr;
    QLineEdit* NodeGuard = nullptr;
    QPushButton* ConnectCANButton = nullptr;
    QPushButton* AbbruchButton = nullptr;

public slots:
    // The close box unloads the dialog, as its Abort button does.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw();
    VerbindCanLogic& logic_;
};

} // namespace qoma::gui

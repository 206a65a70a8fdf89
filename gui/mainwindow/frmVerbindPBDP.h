#pragma once
// The PROFIBUS-DP connection dialog: a thin form over VerbindPbdpLogic.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qoma::gui {

struct AppState;
class VerbindPbdpLogic;

class frmVerbindPBDP : public QDialog {
    Q_OBJECT
public:
    frmVerbindPBDP(const AppState& state, VerbindPbdpLogic& logic, QWidget* owner);

    QLineEdit* CpNumber = nullptr;
    QLineEdit* SlvAdr = nullptr;
    QCheckBox* AppTyp = nullptr;
    QPushButton* ConnectPBDPButton = nullptr;
    QPushButton* AbbruchButton = nullptr;
    QLabel* StatusLabel = nullptr;

public slots:
    // The close box unloads the dialog, as its Abort button does.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw();
    VerbindPbdpLogic& logic_;
};

} // namespace qoma::gui

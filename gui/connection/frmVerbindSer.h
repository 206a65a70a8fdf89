#pragma once
// The serial connection dialog's form: the thin view of VerbindSerLogic. The
// main window loads it hidden and shows it modally for its connect command;
// a successful connect hides it, Abort while offline unloads it.

#include "connection/VerbindSerLogic.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QLineEdit;

namespace qoma::gui {

struct AppState;
class SpinButtons;

class frmVerbindSer : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 4395;
    static constexpr int kHeight = 4440;

    frmVerbindSer(AppState& state, VerbindSerLogic& logic, QWidget* owner = nullptr);
    ~frmVerbindSer() override;

    // Form_Load, then shown modally; returns when it is hidden or unloaded.
    void runModal();

    QGroupBox* PortFrame = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* PortCombo = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* BaudrCombo = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* FormatCombo = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* AdrTextbox = nullptr;
    SpinButtons* AdrUpDown = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* cbProtocol = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* NodeGuardTimer = nullptr;
    SpinButtons* NodeGuardTimerUpDown = nullptr;
    QPushButton* ConnectRS485Button = nullptr;
    QPushButton* AbbruchButton = nullptr;

public slots:
    // The close box is Abort.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw();
    void widenToEntries();

    VerbindSerLogic& logic_;
    bool drawing_ = false;
    int widened_ = 0;
};

} // namespace qoma::gui

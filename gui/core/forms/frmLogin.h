#pragma once
// The login window, the thin form of LoginLogic: the level list, the code
// field (six characters shown as "*", filtered by the logic) and the two
// buttons. runModal shows it and returns when the logic hides it.

#include "core/LoginLogic.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr int kWidth = 4620;
    static constexpr int kHeight = 2340;

    // Form_Load runs here.
    frmLogin(AppState& state, LoginLogic& logic, QWidget* owner = nullptr);

    void runModal();

    QGroupBox* frameLogin = nullptr;
    QLabel* lblUser = nullptr;
    QComboBox* cbUser = nullptr;
    QLabel* lblPwd = nullptr;
    QLineEdit* txtPwd = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* okButton = nullptr;

public slots:
    // The close box leaves at the current level, as "Login USER" does.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw();

    LoginLogic& logic_;
};

} // namespace qoma::gui

#pragma once
// The start-up message window, the thin form of StartUpMsgLogic: the message
// and the buttons its section gives, centred on its owner.

#include "core/StartUpMsgLogic.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmStartUpMsg : public QDialog {
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr int kWidth = 5985;
    static constexpr int kHeight = 4695;

    frmStartUpMsg(const AppState& state, StartUpMsgLogic& logic, QWidget* owner = nullptr);

    // Loads the bit's texts, shows the window modally; gStartupMsgAnswer.
    bool runModal(int bit);

    QLabel* lblMultiTextField = nullptr;
    QPushButton* buttonOK = nullptr;
    QPushButton* buttonCancel = nullptr;
    QPushButton* buttonHelp = nullptr;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw();

    StartUpMsgLogic& logic_;
};

} // namespace qoma::gui

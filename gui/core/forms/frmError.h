#pragma once
// The program's own modal message window of the message relay, the thin form
// of MessageWindowLogic: the relayed prompt with OK alone or Yes and Cancel,
// laid out for the prompt's size. Its captions are its own and not taken from
// the string table.

#include "core/MessageWindowLogic.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmError : public QDialog {
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr int kLabelLeft = 120;
    static constexpr int kLabelTop = 200;
    static constexpr int kButtonWidth = 975;
    static constexpr int kButtonHeight = 375;
    static constexpr int kButtonGap = 60;
    static constexpr int kCaptionHeight = 405; // window height above the client area

    // Where everything goes for a label of this size, in twips.
    struct Layout {
        QSize window; // outer size, caption included
        QRect label;
        QPoint ok;
        QPoint yes;
        QPoint no;
    };
    static Layout layoutFor(QSize labelTwips, qint32 mode);

    // Form_Load: opens the relay (gMsgRelayOpen) and lays the window out for
    // the relayed prompt and title.
    frmError(AppState& state, QWidget* owner);
    ~frmError() override;

    MessageWindowLogic& logic() { return logic_; }

    QLabel* Label1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;

    // The window's layout in twips, as last made.
    const Layout& currentLayout() const { return layout_; }

public slots:
    // The close box: the relay closes and answers Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void arrange();

    MessageWindowLogic logic_;
    Layout layout_;
};

} // namespace qoma::gui

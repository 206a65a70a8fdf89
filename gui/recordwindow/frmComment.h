#pragma once
// The recording comment window's form: the text box, OK, the hidden Close
// button; drawn from CommentLogic, each event forwarded in one line.

#include "recordwindow/CommentLogic.h"

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmComment : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 5625;
    static constexpr int kHeight = 3090;

    frmComment(AppState& state, CommentLogic& logic, QWidget* parent = nullptr);

    // Shows the stored comment (or the user's unchanged text) and the window.
    void showComment();

    QPlainTextEdit* rtbEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    // Told after OK or Cancel hid the window.
    std::function<void()> onHidden;

private:
    void draw();

    CommentLogic& logic_;
    bool drawing_ = false;
};

} // namespace qoma::gui

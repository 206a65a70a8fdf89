#pragma once
// The window for a missing device description file, the thin form of
// LoadGdbLogic: the description of the missing file, the download log and the
// three buttons; no close box.

#include "core/LoadGdbLogic.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmLoadGdb : public QDialog {
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr int kWidth = 7665;
    static constexpr int kHeight = 3750;

    frmLoadGdb(const AppState& state, LoadGdbLogic& logic, QWidget* owner = nullptr);

    // Shows the window modally; resultGdbFilename.
    QString runModal();

    QLabel* lblInfoText = nullptr;
    QPlainTextEdit* InetStatusText = nullptr;
    QPushButton* UseOtherCommand = nullptr;
    QPushButton* UseInetCommand = nullptr;
    QPushButton* AbortCommand = nullptr;

public slots:
    // Escape does nothing: only the three buttons end the window.
    void reject() override {}

private:
    void draw();

    LoadGdbLogic& logic_;
};

} // namespace qoma::gui

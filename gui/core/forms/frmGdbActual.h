#pragma once
// The update window for all description files, the thin form of
// GdbActualLogic: the log, the bar, the list of stored files and the button
// that cancels the run or closes the window.

#include "core/GdbActualLogic.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmGdbActual : public QDialog {
    Q_OBJECT
public:
    // Design sizes in twips.
    static constexpr int kWidth = 4140;
    static constexpr int kHeight = 5145;

    frmGdbActual(const AppState& state, GdbActualLogic& logic, QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QProgressBar* progbarGdbAct = nullptr;
    QListWidget* listboxGdbAct = nullptr;
    QPushButton* cmdButton = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw();

    GdbActualLogic& logic_;
};

} // namespace qoma::gui

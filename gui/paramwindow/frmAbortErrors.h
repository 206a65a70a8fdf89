#pragma once
// The parameter error list window's form: the list of error texts and its
// Clear button, drawn from AbortErrorsLogic; the user's close hides it.

#include "paramwindow/AbortErrorsLogic.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace qoma::gui {

struct AppState;

class frmAbortErrors : public QWidget {
    Q_OBJECT
public:
    frmAbortErrors(AppState& state, AbortErrorsLogic& logic, QWidget* parent = nullptr);
    ~frmAbortErrors() override;

    // Sits just above the main window's status box, near its right edge.
    void placeAbove(const QRect& statusBox, int mainWidth);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();

    AbortErrorsLogic& logic_;
    QListWidget* errorList_ = nullptr;
    QPushButton* clearButton_ = nullptr;
};

} // namespace qoma::gui

#pragma once
// The object access and monitor window's form, the thin view of
// ObjAccessLogic: the name list, the address, value and hex boxes, Read,
// Write and Monitor, the pause box and the monitor grid. A child window of
// the main window; the close box only hides it, the main window's unload of
// its children ends it.

#include "connection/ObjAccessLogic.h"

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace qoma::gui {

struct AppState;

class frmObjAccess : public QWidget {
    Q_OBJECT
public:
    // Its size, in twips: a fixed one.
    static constexpr int kWidth = 7755;
    static constexpr int kHeight = 3720;

    frmObjAccess(AppState& state, ObjAccessLogic& logic, QWidget* parent = nullptr);
    ~frmObjAccess() override;

    QListWidget* ObjNameList = nullptr;
    QLabel* lblFullnameSelObj = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblHeaderVal = nullptr;
    QLineEdit* MbAdrTextbox = nullptr;
    QLineEdit* WertTextbox = nullptr;
    QLineEdit* HexWertText = nullptr;
    QPushButton* LesenButton = nullptr;
    QPushButton* SchreibenButton = nullptr;
    QPushButton* MonitorButton = nullptr;
    QCheckBox* MonInactiveCheck = nullptr;
    QTableWidget* MonFlexGrid = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw();
    // Each monitor column as wide as its texts: those it shows, and for the
    // value and hex columns every form a value takes.
    void fitColumns();
    // The window that closes: the child window frame around this form, or the form itself.
    QWidget* frame();

    ObjAccessLogic& logic_;
    bool drawing_ = false;
};

} // namespace qoma::gui

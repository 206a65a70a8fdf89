#pragma once
// The record window's form: the five transfer buttons, the record mode box,
// XEND and XERR, the record-number box with its up-down, teach-in, the record
// grid (its header row and number column fixed) with its marker and the two
// in-cell editors; it draws SatzbearbeitungLogic's state and forwards each
// event in one line.

#include "sequence/SatzbearbeitungLogic.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qoma::gui {

class SpinButtons;

struct AppState;

class frmSatzbearbeitung : public QWidget {
public:
    frmSatzbearbeitung(AppState& state, SatzbearbeitungLogic& logic, QWidget* owner = nullptr);
    ~frmSatzbearbeitung() override;

    QToolButton* sendButton = nullptr;
    QToolButton* receiveButton = nullptr;
    QToolButton* sendAllButton = nullptr;
    QToolButton* receiveAllButton = nullptr;
    QToolButton* eepromSaveButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* lblSatzbetriebsart = nullptr;
    QComboBox* cbSatzbetrieb = nullptr;
    QLabel* lblXend = nullptr;
    QLabel* lblXerr = nullptr;
    QLabel* lblSatznummer = nullptr;
    QLineEdit* txtSollPos = nullptr;
    SpinButtons* UpDown1 = nullptr;
    QPushButton* cbTeachin = nullptr;
    QLabel* lblDatensaetze = nullptr;
    QTableWidget* flxDatensatz = nullptr;
    QLabel* picSatzNr = nullptr;
    QLineEdit* txtEingabe = nullptr;
    QComboBox* cbAuswahl = nullptr;

    void render();
    // The window's place and size as the logic stores them.
    SatzbearbeitungLogic::Placement placement() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renderGrid();
    void fitColumns();
    void placeEditor(QWidget* editor, int row, int col);

    SatzbearbeitungLogic& logic_;
    bool placed_ = false;
};

} // namespace qoma::gui

#pragma once
// The position-capture window's form: the status frame and one row widget
// per unit. A list reports only the user's choice (activated); the
// selections a refresh sets are drawn without a report, so they write
// nothing back.

#include "io/CaptureLogic.h"

#include <QGroupBox>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qoma::gui {

// One capture unit's row as the row control (CaptureUserControl) makes it:
// its frame with the nine inner controls at their design places, its text
// boxes read-only, its lists drop-down combo boxes whose typed text chooses
// nothing. A choice in a list is reported with the entry's position (from
// 0); a selection the window sets is not.
class CaptureRowWidget : public QGroupBox {
    Q_OBJECT
public:
    explicit CaptureRowWidget(QWidget* parent = nullptr);
    void draw(const CaptureLogic::Row& row);

    QLineEdit* lblCapPosTxt = nullptr;
    QLineEdit* lblCapPosVal = nullptr;
    QLineEdit* lblEinheitTxt = nullptr;
    QLineEdit* lblCapCntTxt = nullptr;
    QLineEdit* lblCapCntVal = nullptr;
    QLineEdit* lblCapConfTxt = nullptr;
    QComboBox* cbCapConf = nullptr;
    QLineEdit* lblCapStrTxt = nullptr;
    QComboBox* cbCapStr = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitLists();

    // The refresh whose selection each list shows.
    unsigned configSelected_ = 0;
    unsigned switchSelected_ = 0;

signals:
    void UCComboCapConfReturn(int position);
    void UCComboCapStrReturn(int position);
};

class frmCapture : public QWidget {
public:
    frmCapture(CaptureLogic& logic, QWidget* owner = nullptr);

    QGroupBox* frameStatus = nullptr;
    QLabel* lblStatusTxt = nullptr;
    QLabel* lblStatusVal = nullptr;
    std::vector<CaptureRowWidget*> rows;
    // Set by the program: the user closed the window.
    std::function<void()> unload;

    void render();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CaptureLogic& logic_;
};

} // namespace qoma::gui

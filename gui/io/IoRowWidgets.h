#pragma once
// The row controls of the IO windows, widgets of our own: one row each, its
// texts in read-only boxes drawn like labels, its force options as one group
// of radio buttons (Tab reaches the chosen one, the arrow keys move the
// choice, Space chooses). A label box that has the focus keeps its text, the
// program's writes included, until the focus leaves it; the digital row's
// signal and function boxes hand the focus on to the row's name box. Only
// the user's choice is reported; what the program sets is drawn without a
// report.

#include "io/IoFlexLogic.h"

#include <QWidget>

class QLineEdit;
class QRadioButton;

namespace qoma::gui {

class DigIORowWidget : public QWidget {
    Q_OBJECT
public:
    explicit DigIORowWidget(QWidget* parent = nullptr);

    void setName(const QString& text);
    // "1" shows green, any other text red.
    void setSignal(const QString& text);
    void setFunction(const QString& text);
    void setOption(DigForce option);
    void setOptionsVisible(bool visible);
    // Hides the signal and disables the options (an output not enabled).
    void setOutputEnabled(bool enabled);
    // The boxes as plain labels, which take no focus (the fixed window's rows).
    void labelsOnly();

    QLineEdit* lblDigIO = nullptr;
    QLineEdit* lblSigIO = nullptr;
    QLineEdit* lblFunctionIO = nullptr;
    QRadioButton* optForceOffIO = nullptr;
    QRadioButton* optForceLowIO = nullptr;
    QRadioButton* optForceHighIO = nullptr;

signals:
    void forceChosen(qoma::gui::DigForce option);
};

class AnaIORowWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnaIORowWidget(QWidget* parent = nullptr);

    void draw(const AnaRow& row);
    // The label boxes as plain labels, which take no focus (the fixed window's rows).
    void labelsOnly();

    QLineEdit* lblAnaIO = nullptr;
    QLineEdit* lblIstAnaIO = nullptr;
    QLineEdit* lblUnitIstAnaIO = nullptr;
    QLineEdit* lblFunctionAnaIO = nullptr;
    QLineEdit* txtSollAnaIO = nullptr;
    QLineEdit* lblUnitSollAnaIO = nullptr;
    QRadioButton* optForceOffAnaIO = nullptr;
    QRadioButton* optForceOnAnaIO = nullptr;

signals:
    void forceChosen(qoma::gui::AnaForce option);
    // Enter in the set-value box.
    void setValueEntered(const QString& text);
};

// Writes a box's text when it differs, showing its beginning.
void showText(QLineEdit* box, const QString& text);
// The same for a label box, unless it has the focus: then its text stands.
void showKept(QLineEdit* box, const QString& text);
// The focus that from gets goes on to to.
void handFocusOn(QWidget* from, QWidget* to);

// A read-only box drawn like a label, in twips of the design.
QLineEdit* makeLabelBox(QWidget* parent, int left, int top, int width, int height);

} // namespace qoma::gui

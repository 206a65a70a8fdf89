/*
 * Builds the digital and analogue rows and keeps program updates apart from user input. Setters
 * and draw write into the boxes and options with the options' signals blocked, so forceChosen
 * comes only from a user's choice. Text goes through two helpers: one writes whenever the text
 * differs, the other also spares a box that has the focus. Positions are given in twips and
 * converted when the controls are made.
 */
#include "io/IoRowWidgets.h"

#include "core/forms/Redraw.h"
#include "core/forms/Twips.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>

namespace qoma::gui {
namespace {

// The name doubles as the accessible name because the button has no text of its own. A few pixels
// are added to the design size.
QRadioButton* makeOption(QWidget* parent, int left, int top, const QString& name)
{
    auto* option = new QRadioButton(parent);
    option->setObjectName(name);
    option->setAccessibleName(name);
    option->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(255) + 4, twipsToPixels(255) + 4);
    return option;
}

// Blocks toggled while the state is set. Without this, drawing a row would report a choice and the
// owner could write it to the drive.
void check(QRadioButton* option, bool on)
{
    const QSignalBlocker block(option);
    option->setChecked(on);
}

} // namespace

void showText(QLineEdit* box, const QString& text)
{
    // Setting the same text again would move the cursor and drop a selection at each poll.
    if (box->text() == text) return;
    box->setText(text);
    // Long texts show their beginning.
    box->setCursorPosition(0);
}

void showKept(QLineEdit* box, const QString& text)
{
    if (!box->hasFocus()) showText(box, text);
}

namespace {

// Watches one widget and passes its focus to another. It is a child of the watched widget and goes
// with it; the target is held by a QPointer, so a deleted target simply ends the handing on.
class FocusHandOn : public QObject {
public:
    FocusHandOn(QWidget* from, QWidget* to) : QObject(from), to_(to) { from->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !to_) return QObject::eventFilter(watched, event);
        // Keeps the reason, so the target reacts to Tab or a click as if it had been reached
        // directly.
        to_->setFocus(static_cast<QFocusEvent*>(event)->reason());
        // Swallows the event: the watched widget never acts as if it had the focus.
        return true;
    }

private:
    QPointer<QWidget> to_;
};

void takeNoFocus(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes) box->setFocusPolicy(Qt::NoFocus);
}

} // namespace

void handFocusOn(QWidget* from, QWidget* to)
{
    // Not a leak: the new object is owned by its first argument.
    new FocusHandOn(from, to);
}

// A read-only line edit rather than a label, so that a user can select and copy the text. Frame,
// background and margins are set to make it look like a label.
QLineEdit* makeLabelBox(QWidget* parent, int left, int top, int width, int height)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: palette(button); }"));
    box->setTextMargins(0, 0, 0, 0);
    box->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return box;
}

DigIORowWidget::DigIORowWidget(QWidget* parent) : QWidget(parent)
{
    resize(twipsToPixels(5055), twipsToPixels(320));
    lblDigIO = makeLabelBox(this, 120, 20, 495, 285);
    lblSigIO = makeLabelBox(this, 720, 20, 270, 300);
    lblSigIO->setFrame(true);
    lblSigIO->setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("Courier New"), 12);
    bold.setBold(true);
    lblSigIO->setFont(bold);
    // Wide enough for the " 1" a new row shows until the first poll.
    const int signalWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral(" 1")) + 8;
    // Only ever widens the box, since the font's real width depends on the system and can exceed
    // the design width.
    if (lblSigIO->width() < signalWidth) lblSigIO->resize(signalWidth, lblSigIO->height());
    lblFunctionIO = makeLabelBox(this, 1200, 20, 2295, 285);
    optForceOffIO = makeOption(this, 3600, 20, QStringLiteral("off"));
    optForceLowIO = makeOption(this, 4080, 20, QStringLiteral("force 0"));
    optForceHighIO = makeOption(this, 4440, 20, QStringLiteral("force 1"));
    auto* group = new QButtonGroup(this);
    group->addButton(optForceOffIO);
    group->addButton(optForceLowIO);
    group->addButton(optForceHighIO);
    const auto report = [this](QRadioButton* option, DigForce choice) {
        connect(option, &QRadioButton::toggled, this, [this, choice](bool on) {
            // A change inside the group toggles two buttons, one off and one on. Reporting only
            // the one that goes on gives a single signal for each choice.
            if (on) emit forceChosen(choice);
        });
    };
    report(optForceOffIO, DigForce::Off);
    report(optForceLowIO, DigForce::Low);
    report(optForceHighIO, DigForce::High);
    setSignal(QStringLiteral(" 1"));
    // The signal and function boxes never keep the focus: it goes on to the name box.
    handFocusOn(lblSigIO, lblDigIO);
    handFocusOn(lblFunctionIO, lblDigIO);
}

void DigIORowWidget::labelsOnly()
{
    takeNoFocus({lblDigIO, lblSigIO, lblFunctionIO});
}

// Uses the sparing helper because this box can hold the focus, with a selection the user is about
// to copy. The signal and function boxes pass their focus on and can be written at any time.
void DigIORowWidget::setName(const QString& text)
{
    showKept(lblDigIO, text);
}

void DigIORowWidget::setSignal(const QString& text)
{
    showText(lblSigIO, text);
    // The comparison is exact, so the starting text " 1" with its blank shows red.
    setStyleSheetWhenChanged(*lblSigIO, text == u"1"
                                            ? QStringLiteral("QLineEdit { color: rgb(0,128,0); background: palette(button); }")
                                            : QStringLiteral("QLineEdit { color: rgb(255,0,0); background: palette(button); }"));
}

void DigIORowWidget::setFunction(const QString& text)
{
    showText(lblFunctionIO, text);
}

void DigIORowWidget::setOption(DigForce option)
{
    // An exclusive group keeps one checked: clear it to show none.
    auto* group = optForceOffIO->group();
    group->setExclusive(false);
    check(optForceOffIO, option == DigForce::Off);
    check(optForceLowIO, option == DigForce::Low);
    check(optForceHighIO, option == DigForce::High);
    // Set back only after all three are in place. An option that matches none of them leaves the
    // group blank until the user chooses.
    group->setExclusive(true);
}

void DigIORowWidget::setOptionsVisible(bool visible)
{
    optForceOffIO->setVisible(visible);
    optForceLowIO->setVisible(visible);
    optForceHighIO->setVisible(visible);
}

// Leaves the options' visibility alone; that belongs to setOptionsVisible, and the two can be
// called in either order.
void DigIORowWidget::setOutputEnabled(bool enabled)
{
    lblSigIO->setVisible(enabled);
    optForceHighIO->setEnabled(enabled);
    optForceLowIO->setEnabled(enabled);
    optForceOffIO->setEnabled(enabled);
}

AnaIORowWidget::AnaIORowWidget(QWidget* parent) : QWidget(parent)
{
    resize(twipsToPixels(6015), twipsToPixels(380));
    lblAnaIO = makeLabelBox(this, 120, 60, 615, 255);
    lblIstAnaIO = makeLabelBox(this, 840, 60, 855, 285);
    lblIstAnaIO->setFrame(true);
    lblIstAnaIO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblUnitIstAnaIO = makeLabelBox(this, 1740, 60, 375, 255);
    lblFunctionAnaIO = makeLabelBox(this, 2160, 60, 1575, 255);
    txtSollAnaIO = new QLineEdit(this);
    txtSollAnaIO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtSollAnaIO->setGeometry(twipsToPixels(3840), twipsToPixels(60), twipsToPixels(800), twipsToPixels(285));
    lblUnitSollAnaIO = makeLabelBox(this, 4665, 60, 420, 255);
    optForceOffAnaIO = makeOption(this, 5115, 60, QStringLiteral("forcing off"));
    optForceOnAnaIO = makeOption(this, 5520, 60, QStringLiteral("forcing on"));
    auto* group = new QButtonGroup(this);
    group->addButton(optForceOffAnaIO);
    group->addButton(optForceOnAnaIO);
    connect(optForceOffAnaIO, &QRadioButton::toggled, this, [this](bool on) {
        // As in the digital row, only the button that goes on reports.
        if (on) emit forceChosen(AnaForce::Off);
    });
    connect(optForceOnAnaIO, &QRadioButton::toggled, this, [this](bool on) {
        if (on) emit forceChosen(AnaForce::On);
    });
    // Sends the text as typed; checking it is up to the receiver.
    connect(txtSollAnaIO, &QLineEdit::returnPressed, this, [this] { emit setValueEntered(txtSollAnaIO->text()); });
}

void AnaIORowWidget::labelsOnly()
{
    takeNoFocus({lblAnaIO, lblIstAnaIO, lblUnitIstAnaIO, lblFunctionAnaIO, lblUnitSollAnaIO});
}

// Redraws the whole row from one record and can be called at each poll: unchanged texts are
// skipped, focused boxes are spared and the options are set silently.
void AnaIORowWidget::draw(const AnaRow& row)
{
    showKept(lblAnaIO, row.name);
    showKept(lblIstAnaIO, row.actual);
    showKept(lblUnitIstAnaIO, row.actualUnit);
    showKept(lblFunctionAnaIO, row.function);
    // The set value the user is typing stays until Enter.
    if (!txtSollAnaIO->hasFocus()) showText(txtSollAnaIO, row.setValue);
    showKept(lblUnitSollAnaIO, row.setUnit);
    auto* group = optForceOffAnaIO->group();
    // Lifted for the moment because a checked button in an exclusive group cannot be unchecked,
    // which a row with no option needs.
    group->setExclusive(false);
    check(optForceOffAnaIO, row.option == AnaForce::Off);
    check(optForceOnAnaIO, row.option == AnaForce::On);
    group->setExclusive(true);
    optForceOffAnaIO->setVisible(row.optionsVisible);
    optForceOnAnaIO->setVisible(row.optionsVisible);
    txtSollAnaIO->setVisible(row.setValueVisible);
    lblUnitSollAnaIO->setVisible(row.setValueVisible);
}

} // namespace qoma::gui

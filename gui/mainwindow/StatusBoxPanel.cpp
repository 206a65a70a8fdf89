/*
 * Shows the drive's command access, power state and fault texts, and passes clicks on the switches
 * and buttons to the logic's command switches. The constructor builds the widgets and fixes their
 * widths from the longest texts, then calls render. Each render reads the status poll's box
 * together with the connection flag and overwrites what the widgets show, so the panel keeps no
 * drive state of its own. The stop-fault label and the info column are created here, but belong to
 * the panel's parent, which places them.
 */
#include "mainwindow/StatusBoxPanel.h"

#include "core/AppState.h"
#include "core/forms/LocalizeForm.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/MainWindowStrings.h"
#include "mainwindow/StatusBoxStrings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace qoma::gui {
namespace {

constexpr int kLampPixels = 20;
constexpr int kInfoColumnPixels = 150;
// Number of consecutive state texts measured for the label's width: string numbers 3323 to 3332.
constexpr int kDriveStates = 10;

// The status box is low: its frames keep small margins.
QVBoxLayout* compact(QVBoxLayout* layout)
{
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    return layout;
}

QColor lampColour(PowerLamp lamp)
{
    // The switch has no default, so a compiler can warn when a new lamp value is not handled.
    // NotConnected leaves it by break and gets the grey below.
    switch (lamp) {
    case PowerLamp::Enabled:
        return QColor(0, 255, 0);
    case PowerLamp::Disabled:
        return QColor(255, 128, 64);
    case PowerLamp::Fault:
        return QColor(255, 0, 0);
    case PowerLamp::NotConnected:
        break;
    }
    // Not connected: grey.
    return QColor(128, 128, 128);
}

// A control whose caption the localisation sets by its text's number.
template <typename T>
T* tagged(T* widget, const QString& name, int text)
{
    // The object name identifies the widget, while the tag holds the string number as text, so the
    // caption can be set again in another language.
    widget->setObjectName(name);
    widget->setProperty(kTagProperty, QString::number(text));
    return widget;
}

// Sets no tag, as these labels get their texts from render and not from the localisation.
QLabel* label(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

} // namespace

StatusBoxPanel::StatusBoxPanel(AppState& state, MainWindowLogic& logic, QWidget* parent)
    : QWidget(parent), state_(state), logic_(logic)
{
    setObjectName(QStringLiteral("DriveStatusPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* command = tagged(new QGroupBox(state_.str(str::kCommandFrame), this), QStringLiteral("FrameBefehl"),
                           str::kCommandFrame);
    command->setToolTip(state_.str(str::kCommandToolTip));
    auto* commandRows = compact(new QVBoxLayout(command));
    // Both options have the same group box as parent, and Qt makes radio buttons with a common
    // parent exclude each other. The enable pair has its own box and so switches independently.
    activeOn_ = option(QStringLiteral("ActiveOption1"), str::kOn, command);
    activeOff_ = option(QStringLiteral("ActiveOption0"), str::kOff, command);
    commandRows->addWidget(activeOn_);
    commandRows->addWidget(activeOff_);
    // Uses clicked, which Qt sends for user action but not for setChecked, so render can move the
    // switch without sending a command to the drive.
    connect(activeOn_, &QRadioButton::clicked, this, [this] { logic_.commandSwitches().ActiveOption_Click(1); });
    connect(activeOff_, &QRadioButton::clicked, this, [this] { logic_.commandSwitches().ActiveOption_Click(0); });
    row->addWidget(command);

    auto* power = new QGroupBox(this);
    power->setObjectName(QStringLiteral("Frame2"));
    auto* powerRows = compact(new QVBoxLayout(power));
    lamp_ = label(QStringLiteral("StatusPicture"), power);
    lamp_->setFixedSize(kLampPixels, kLampPixels);
    // The lamp has no picture: its colour is the label's background, which Qt paints only with
    // this setting on.
    lamp_->setAutoFillBackground(true);
    enableLabel_ = label(QStringLiteral("StatusEnableLabel"), power);
    // Set before the widths are measured further down, because bold text is wider. The same font
    // is used again for the stop-fault label.
    QFont bold = enableLabel_->font();
    bold.setBold(true);
    enableLabel_->setFont(bold);
    stateLabel_ = label(QStringLiteral("StatusNoLabel"), power);
    powerRows->addWidget(lamp_, 0, Qt::AlignHCenter);
    powerRows->addWidget(enableLabel_);
    powerRows->addWidget(stateLabel_);
    row->addWidget(power);

    auto* enable = tagged(new QGroupBox(state_.str(str::kEnableFrame), this), QStringLiteral("FrameEnable"),
                          str::kEnableFrame);
    enable->setToolTip(state_.str(str::kEnableToolTip));
    auto* enableRows = compact(new QVBoxLayout(enable));
    enableOn_ = option(QStringLiteral("EnableOption1"), str::kOn, enable);
    enableOff_ = option(QStringLiteral("EnableOption0"), str::kOff, enable);
    enableRows->addWidget(enableOn_);
    enableRows->addWidget(enableOff_);
    connect(enableOn_, &QRadioButton::clicked, this, [this] { logic_.commandSwitches().EnableOption_Click(1); });
    connect(enableOff_, &QRadioButton::clicked, this, [this] { logic_.commandSwitches().EnableOption_Click(0); });
    row->addWidget(enable);

    auto* buttons = new QVBoxLayout;
    stop_ = tagged(new QPushButton(state_.str(str::kStop), this), QStringLiteral("StopButton"), str::kStop);
    faultReset_ =
        tagged(new QPushButton(state_.str(str::kFaultReset), this), QStringLiteral("FaultResetButton"), str::kFaultReset);
    connect(stop_, &QPushButton::clicked, this, [this] { logic_.commandSwitches().StopButton_Click(); });
    connect(faultReset_, &QPushButton::clicked, this, [this] { logic_.commandSwitches().FaultResetButton_Click(); });
    buttons->addWidget(stop_);
    buttons->addWidget(faultReset_);
    buttons->addStretch();
    row->addLayout(buttons);

    // Created with the panel's parent, not the panel, so that it can lie outside the panel's own
    // area. The info column below is handled the same way.
    stopFaultLabel_ = tagged(new QLabel(state_.str(str::kStopFaultCaption), parent), QStringLiteral("StopFaultLabel"),
                             str::kStopFaultCaption);
    stopFaultLabel_->setFont(bold);
    stopFaultLabel_->setAutoFillBackground(true);
    QPalette yellow = stopFaultLabel_->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    stopFaultLabel_->setPalette(yellow);
    // Stays hidden until render finds a stop fault to show.
    stopFaultLabel_->hide();

    infoColumn_ = new QWidget(parent);
    infoColumn_->setObjectName(QStringLiteral("DriveInfoColumn"));
    auto* info = new QVBoxLayout(infoColumn_);
    info->setContentsMargins(0, 0, 0, 0);
    halt_ = label(QStringLiteral("LabelHalt"), infoColumn_);
    position_ = label(QStringLiteral("LabelFault"), infoColumn_);
    access_ = label(QStringLiteral("LabelAccessInfo"), infoColumn_);
    deviceInterface_ = label(QStringLiteral("LabelDeviceInterface"), infoColumn_);
    for (QLabel* l : {halt_, position_, access_, deviceInterface_}) info->addWidget(l);
    // Each label as wide as the longest text it shows; only the stop fault's
    // text, which comes from the error-code file, is cut rather than widening
    // the main window.
    // Its room is kept while hidden, so a fault coming or going moves nothing.
    QSizePolicy cut(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cut.setRetainSizeWhenHidden(true);
    stopFaultLabel_->setSizePolicy(cut);
    const QFontMetrics plain(halt_->font());
    // Starts at 150 pixels and grows to the widest sample text in the current font, so the column
    // does not change its width as values come and go. The position sample uses the smallest
    // 32-bit number, which has the most characters.
    int widest = kInfoColumnPixels;
    for (const char* longest : {"HALT=inactive", "p_actusr= -2147483648", "Exclusive ModbusTCP Ch.14",
                                "DEVcmdinterf=undefined"})
        widest = std::max(widest, plain.horizontalAdvance(QLatin1String(longest)));
    infoColumn_->setMinimumWidth(widest);
    // The state and power texts: each label as wide as its widest text.
    const auto widestOf = [](QLabel* label, const QStringList& texts) {
        int widest = 0;
        for (const QString& text : texts) {
            // Puts each text into the label itself so that its own font and margins count, and
            // clears it afterwards. For widths of 80, 120 and 95 the result is 120.
            label->setText(text);
            widest = std::max(widest, label->sizeHint().width());
        }
        label->clear();
        return widest;
    };
    // Collects the state texts in the current language, so the width fits the translation in use.
    QStringList stateTexts;
    for (int text = str::kDriveStateFirst; text < str::kDriveStateFirst + kDriveStates; ++text)
        stateTexts << state_.str(text);
    stateLabel_->setMinimumWidth(widestOf(stateLabel_, stateTexts));
    enableLabel_->setMinimumWidth(widestOf(
        enableLabel_, {state_.str(str::kPowerDisabled), state_.str(str::kPowerEnabled), state_.str(str::kFault)}));
    info->setSpacing(0);
    info->addStretch();
    // Needs all the widgets above, so it has to come last.
    render();
}

// The caption is read from the string table now, and its number is kept as the tag for later
// localisation.
QRadioButton* StatusBoxPanel::option(const QString& name, int text, QWidget* parent)
{
    return tagged(new QRadioButton(state_.str(text), parent), name, text);
}

void StatusBoxPanel::render()
{
    const StatusBox& box = logic_.statusPoll().box();
    // The menu refresh sets this flag from the connection. While it is false the box may still
    // hold values from an earlier connection, so the lamp and switches do not rely on them alone.
    const bool connected = logic_.state().menus.switchesEnabled;
    QPalette palette = lamp_->palette();
    // Offline the lamp is grey whatever the box says, and the label next to it shows the
    // power-disabled text.
    palette.setColor(QPalette::Window, lampColour(connected ? box.lamp : PowerLamp::NotConnected));
    lamp_->setPalette(palette);
    enableLabel_->setText(connected ? box.enableText : state_.str(str::kPowerDisabled));
    enableLabel_->setEnabled(connected);
    // Taken from the box even when offline, unlike the lamp and the power text.
    stateLabel_->setText(box.stateText);
    {
        // Drawing the switches is no click on them.
        const QSignalBlocker quiet1(activeOn_), quiet2(activeOff_), quiet3(enableOn_), quiet4(enableOff_);
        (box.commandOn && connected ? activeOn_ : activeOff_)->setChecked(true);
        (box.powerOn && connected ? enableOn_ : enableOff_)->setChecked(true);
    }
    activeOn_->setEnabled(connected);
    activeOff_->setEnabled(connected);
    // The power switch needs both a connection and the box's consent; either one missing greys out
    // both options.
    enableOn_->setEnabled(connected && box.powerSwitchEnabled);
    enableOff_->setEnabled(connected && box.powerSwitchEnabled);
    // Stop follows the box's flag alone, while fault reset also needs the connection.
    stop_->setEnabled(box.stopEnabled);
    faultReset_->setEnabled(connected && box.faultResetEnabled);
    // The text is set before the label is shown, so an old fault text does not appear. While
    // hidden the label keeps its room in the layout.
    stopFaultLabel_->setText(box.stopFaultText);
    stopFaultLabel_->setVisible(box.stopFaultShown);
    halt_->setText(box.haltText);
    position_->setText(box.positionText);
    access_->setText(box.accessText);
    deviceInterface_->setText(box.deviceInterfaceText);
}

} // namespace qoma::gui

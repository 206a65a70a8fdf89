/*
 * Builds the controls that the protocol dialogs have in common and carries values between them and
 * a ConnectionDialogData. A derived constructor assembles groups and rows and ends with
 * finishLayout; fillControls then writes data_ into the controls, and accept reads them back into
 * a copy that goes to the target. Controls are found by id, so the fill helpers can return early
 * when a layout, such as that of a network scan, has no such edit. Cancelling hands nothing to the
 * target.
 */
#include "ParameterDialogBase.h"

#include "DialogIds.h"
#include "WrapEdit.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Nexolink::dialogs {

// services must not be null: the base class is initialised first and reads translator() through
// it, before the last initialiser moves the pointer into services_.
ParameterDialogBase::ParameterDialogBase(ConnectionDialogTarget& target, bool networkScan,
                                         std::shared_ptr<DialogServices> services, QWidget* parent)
    : AbstractDialog(services->translator(), parent),
      target_(target),
      data_(target.connectionDialogData()),
      networkScan_(networkScan),
      services_(std::move(services))
{}

ParameterDialogBase::~ParameterDialogBase()
{
    CORVANE_TRACE("Destructor");
}

namespace {

// The trace scope of the change handler of a number edit.
const char* changeHandlerOf(int id)
{
    // Edits that share a name here cannot be told apart in the trace: the client address is logged
    // like the device address. An id that yields nullptr gets no trace connection at all.
    switch (id) {
        case ctl::kDeviceAddress:
        case ctl::kClientMacId:
            return "OnChangeDestinationMacId";
        case ctl::kNodeGuardInterval:
            return "OnChangeNodeGuardInterval";
        case ctl::kDncStartTimeout:
        case ctl::kAutobaudRetry:
            return "OnChangeDncStartTimeout";
        case ctl::kEthernetPort:
            return "OnChangeEthernetPort";
        default:
            return nullptr;
    }
}

} // namespace

WrapEdit* ParameterDialogBase::addNumberEdit(int id, int spinId)
{
    auto* edit = addControl(new WrapEdit(this), id, {spinId});
    edit->setMinimumWidth(70);
    // The name is a string literal, so the lambda can keep the bare pointer for as long as the
    // edit lives.
    if (const char* handler = changeHandlerOf(id))
        connect(edit, &WrapEdit::textEdited, this, [handler] { CORVANE_TRACE(handler); });
    return edit;
}

void ParameterDialogBase::addRow(QGridLayout* grid, int labelId, const char* key, QWidget* field)
{
    // An empty QGridLayout already reports one row, so the first pair lands in row 1 and later
    // pairs follow below it.
    const int row = grid->rowCount();
    grid->addWidget(addLabel(labelId, key), row, 0);
    grid->addWidget(field, row, 1);
}

QGroupBox* ParameterDialogBase::addNodeGuardGroup()
{
    QGroupBox* group = addGroup(ctl::kNodeGuardGroup, label::kNodeGuard);
    auto* row = new QHBoxLayout(group);
    auto* off = addCheck(ctl::kNodeGuardOff, label::kDeactivate);
    row->addWidget(off);
    row->addSpacing(16);
    row->addWidget(addNumberEdit(ctl::kNodeGuardInterval, ctl::kNodeGuardSpin));
    row->addWidget(addLabel(ctl::kSecondsLabel, label::kValueSeconds));
    row->addStretch(1);
    // clicked is emitted for the user's action, while toggled would also follow a change made by
    // code and so run the handler during the fill.
    connect(off, &QCheckBox::clicked, this, &ParameterDialogBase::onNodeGuardDeactivateClicked);
    return group;
}

// Hands the new grid back through the reference so that the caller can append its own rows to the
// same group. The group owns the grid.
QGroupBox* ParameterDialogBase::addSerialPortGroup(QGridLayout*& grid)
{
    QGroupBox* port = addGroup(ctl::kSerialPortGroup, label::kSerialPort);
    grid = new QGridLayout(port);
    addRow(grid, ctl::kComPortLabel, label::kComPort, addCombo(ctl::kHardwareInterface));
    addRow(grid, ctl::kBaudrateLabel, label::kBaudrate, addCombo(ctl::kBaudrate));
    addRow(grid, ctl::kLineFormatLabel, label::kParameter, addCombo(ctl::kLineFormat));
    return port;
}

QGroupBox* ParameterDialogBase::addCanAdapterGroup(QGridLayout*& grid)
{
    QGroupBox* adapter = addGroup(ctl::kCanDongleGroup, label::kCanDongle);
    grid = new QGridLayout(adapter);
    // This is the same id as the COM port combo of the serial group, which lets initCommonControls
    // and accept treat both alike. One dialog should therefore hold only one of the two groups.
    addRow(grid, ctl::kDongleLabel, label::kDongleId, addCombo(ctl::kHardwareInterface));
    addRow(grid, ctl::kBaudrateLabel, label::kBaudrateCan, addCombo(ctl::kBaudrate));
    return adapter;
}

// Stacks the parts in the order given, between the hidden note and the button row. Call it once,
// at the end of a derived constructor, because a widget accepts only one top-level layout.
void ParameterDialogBase::finishLayout(const char* titleKey, std::initializer_list<QWidget*> parts,
                                       const char* cancelText)
{
    setWindowTitle(QString::fromUtf8(titleKey));
    auto* layout = new QVBoxLayout(this);
    auto* note = addControl(new QLabel(this), ctl::kStoredInterfaceNote);
    note->setWordWrap(true);
    note->hide();
    layout->addWidget(note);
    for (QWidget* part : parts) layout->addWidget(part);
    layout->addSpacing(8);
    layout->addWidget(addButtonRow(cancelText));
    // The dialog keeps to its size hint, so it grows or shrinks when the note or the address row
    // is shown or hidden, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ParameterDialogBase::fillControls()
{
    // The protocol's own controls are filled only if initDialogElements succeeded. Both labelIds
    // and initOwnControls belong to the derived dialog, so this must not run from the base
    // constructor.
    if (initCommonControls(labelIds())) initOwnControls();
}

bool ParameterDialogBase::initCommonControls(const std::vector<int>& labelIds)
{
    const bool translated = initDialogElements(labelIds);
    // Each entry carries its position in the vector as its number, and data_.baudrateIndex selects
    // by that same number.
    for (std::size_t i = 0; i < data_.baudrates.size(); ++i)
        comboAddEntry(ctl::kBaudrate, toQString(data_.baudrates[i]), static_cast<int>(i));
    comboSelectEntry(ctl::kBaudrate, data_.baudrateIndex);
    // With no interface to offer, the combo is locked and the flag for skipping the dialog stays
    // as it is. With at least one, the flag is cleared, so that the next showing is not skipped.
    if (data_.hardwareInterfaces.empty()) {
        itemSetEnable(ctl::kHardwareInterface, false);
    } else {
        for (std::size_t i = 0; i < data_.hardwareInterfaces.size(); ++i)
            comboAddEntry(ctl::kHardwareInterface, toQString(data_.hardwareInterfaces[i]), static_cast<int>(i));
        comboSelectEntry(ctl::kHardwareInterface, data_.selectedInterface);
        itemSetEnable(ctl::kHardwareInterface, true);
        setDontShowDialog(false);
    }
    showStoredInterfaceNote();
    initAddressControls(data_.minimumAddress, data_.maximumAddress, data_.deviceAddress);
    // The interval is held in milliseconds but shown in whole seconds: 15000 appears as 15, and
    // accept multiplies it back to 15000.
    initNodeGuardControls(data_.nodeGuardEnabled != 0, data_.leastNodeGuardSeconds, data_.greatestNodeGuardSeconds,
                          data_.nodeGuardInterval / 1000);
    return translated;
}

void ParameterDialogBase::showStoredInterfaceNote()
{
    auto* note = controlAs<QLabel>(ctl::kStoredInterfaceNote);
    if (!note) return;
    // The note names both the stored interface and the one selected instead, so it needs a stored
    // name and an index inside the list. The index is tested for being negative before the cast,
    // which would turn -1 into a huge value.
    const bool missing = !data_.missingStoredInterface.empty() && data_.selectedInterface >= 0 &&
                         static_cast<std::size_t>(data_.selectedInterface) < data_.hardwareInterfaces.size();
    if (missing)
        note->setText(translate(QString::fromUtf8(label::kStoredInterfaceMissing))
                          .arg(toQString(data_.missingStoredInterface),
                               toQString(data_.hardwareInterfaces[static_cast<std::size_t>(data_.selectedInterface)])));
    note->setVisible(missing);
}

void ParameterDialogBase::initAddressControls(int minimum, int maximum, int address)
{
    auto* edit = controlAs<WrapEdit>(ctl::kDeviceAddress);
    if (!edit) return;
    // The spin range reaches one step past either limit so that stepping over the end can wrap
    // round: limits of 1 and 127 give 0 to 128, while the digit limit comes from 127 and is 3.
    spinBoxSetRange(ctl::kDeviceAddressSpin, minimum - 1, maximum + 1);
    edit->setMaxDigits(decimalDigits(maximum));
    edit->setValue(address);
}

void ParameterDialogBase::initNodeGuardControls(bool enabled, int least, int greatest, int seconds)
{
    auto* edit = controlAs<WrapEdit>(ctl::kNodeGuardInterval);
    if (!edit) return;
    spinBoxSetRange(ctl::kNodeGuardSpin, least - 1, greatest + 1);
    edit->setMaxDigits(2);
    edit->setWrapAround(enabled);
    edit->setValue(seconds);
    edit->setEnabled(enabled);
    // The box means "deactivated", so it is the inverse of enabled; accept turns it round again
    // when reading.
    radioSetCheck(ctl::kNodeGuardOff, enabled ? kUnchecked : kChecked);
}

void ParameterDialogBase::onNodeGuardDeactivateClicked(bool checked)
{
    CORVANE_TRACE("OnChangeNodeGuardInterval");
    auto* edit = controlAs<WrapEdit>(ctl::kNodeGuardInterval);
    if (!edit) return;
    // Only the edit remembers the interval here; the interface's millisecond
    // field is written on OK alone.
    if (checked) {
        // The text is kept rather than a number, so an empty or half-typed entry is remembered as
        // it stood.
        shownSeconds_ = edit->text();
        edit->setWrapAround(false);
        edit->setEnabled(false);
    } else {
        edit->setEnabled(true);
        edit->setWrapAround(true);
        edit->setText(shownSeconds_);
    }
}

// Only leaves a fatal-level trace line; callers return afterwards and leave their own controls
// unfilled.
void ParameterDialogBase::traceInvalidCast()
{
    CORVANE_TRACE_LINE(corvane::TraceFatal, "Invalid cast");
}

// QDialog also comes here for the Escape key and the window's close button, so these are traced as
// a cancel too.
void ParameterDialogBase::reject()
{
    CORVANE_TRACE(corvane::WString(scopePrefix()) + "OnCancel");
    QDialog::reject();
}

void ParameterDialogBase::accept()
{
    CORVANE_TRACE(corvane::WString(scopePrefix()) + "OnOK");
    // Work on a copy: if readOwnFields refuses the input, the dialog stays open and the target has
    // seen none of the new values.
    ConnectionDialogData result = data_;
    // A combo without a selection gives no index, and the stored one is then kept.
    if (const auto index = comboSelectedIndex(ctl::kHardwareInterface)) result.selectedInterface = *index;
    if (const auto index = comboSelectedIndex(ctl::kBaudrate)) result.baudrateIndex = *index;
    result.deviceAddress = corvane::toLong(toWString(itemGetText(ctl::kDeviceAddress, 255)));
    result.dontShow = radioGetCheck(ctl::kDontShow);
    if (!readOwnFields(result)) return;
    result.nodeGuardEnabled = radioGetCheck(ctl::kNodeGuardOff) == kUnchecked ? 1 : 0;
    result.nodeGuardInterval = corvane::toLong(toWString(itemGetText(ctl::kNodeGuardInterval, 5))) * 1000;
    // The target receives the data before the dialog closes, so the values are in place when exec
    // returns.
    target_.applyConnectionDialogData(result);
    QDialog::accept();
}

} // namespace Nexolink::dialogs

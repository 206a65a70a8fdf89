/*
 * Lays out the dialog for a connection through a CAN adapter: a network scan gets the adapter
 * group alone, a connection also the destination address, node guarding and the box for not
 * showing it again. Filling and reading are left to ParameterDialogBase.
 */
#include "ParameterDialogCanOpenCan.h"

#include "DialogIds.h"
#include "WrapEdit.h"

#include <QGridLayout>
#include <QGroupBox>

namespace Nexolink::dialogs {
namespace {

// The scan template's title is this plain word, not a label key.
constexpr const char* kScanTitle = "Dialog";

} // namespace

ParameterDialogCanOpenCan::ParameterDialogCanOpenCan(ConnectionDialogTarget& target, bool networkScan,
                                                     std::shared_ptr<DialogServices> services, QWidget* parent)
    : ParameterDialogBase(target, networkScan, std::move(services), parent)
{
    QGridLayout* grid = nullptr;
    QGroupBox* adapter = addCanAdapterGroup(grid);
    if (networkScan) {
        finishLayout(kScanTitle, {adapter}, kCancelText);
        return;
    }
    addRow(grid, ctl::kDestinationMacIdLabel, label::kDestinationMacId,
           addNumberEdit(ctl::kDeviceAddress, ctl::kDeviceAddressSpin));
    finishLayout(label::kConnection, {adapter, addNodeGuardGroup(), addCheck(ctl::kDontShow, label::kDontShow)},
                 kCancelText);
}

// One list serves both layouts, so for a scan it also names labels that the constructor never
// added, such as those of the node guard group.
std::vector<int> ParameterDialogCanOpenCan::labelIds() const
{
    return {ctl::kDongleLabel,  ctl::kBaudrateLabel,  ctl::kCanDongleGroup, ctl::kSecondsLabel,
            ctl::kNodeGuardOff, ctl::kNodeGuardGroup, ctl::kDontShow,       ctl::kDestinationMacIdLabel};
}

} // namespace Nexolink::dialogs

/*
 * Decides whether a parameter dialog has to be shown, creates the one for the protocol, runs it
 * and turns its result into a return code. A fresh widget is made for every showing, so the flag
 * for skipping the dialog lives here and is copied into the widget and back.
 * parameterDialogMakerFor supplies the maker that the constructor takes.
 */
#include "QtConnectionDialog.h"

#include "DialogHost.h"
#include "DialogIds.h"
#include "ParameterDialogCanOpenCan.h"
#include "ParameterDialogDeviceNetCan.h"
#include "ParameterDialogModbusRs485.h"
#include "ParameterDialogModbusTcp.h"
#include "ParameterDialogTarvelinRs485.h"

#include "common/Dbg.h"
#include "protocols/ProtocolNames.h"

#include <QApplication>

#include <map>
#include <string>

namespace Nexolink::dialogs {

QtConnectionDialog::QtConnectionDialog(ConnectionDialogTarget& target, bool networkScan, ParameterDialogMaker maker,
                                       std::shared_ptr<DialogServices> services, const char* scopePrefix)
    : target_(target),
      networkScan_(networkScan),
      maker_(std::move(maker)),
      services_(std::move(services)),
      scopePrefix_(scopePrefix)
{}

std::unique_ptr<ParameterDialogBase> QtConnectionDialog::makeWidget()
{
    auto widget = maker_(target_, networkScan_, services_);
    // The flag outlives the widget: a showing that offers hardware
    // interfaces clears it here too.
    widget->setDontShowDialog(dontShowDialog_);
    // The callback holds this, so the widget must not outlive this object.
    widget->onDontShowDialogChanged([this](bool flag) { dontShowDialog_ = flag; });
    return widget;
}

int QtConnectionDialog::displayDialog(int forceShow, int showCommand)
{
    CORVANE_TRACE(corvane::WString(scopePrefix_) + "displayDialog");
    // A skipped dialog counts as accepted although the target receives nothing new; a forceShow of
    // 1 overrides the flag.
    if (forceShow != 1 && dontShowDialog_) return kOk;
    // Must come before makeWidget, since Qt cannot create a widget without a QApplication.
    if (!canShowDialogs()) return kNotShown;
    auto widget = makeWidget();
    if (QWidget* owner = QApplication::activeWindow()) {
        // Passing the flags keeps the dialog a window of its own; setParent with the owner alone
        // would reset them and embed it in the owner.
        widget->setParent(owner, widget->windowFlags());
    }
    return widget->exec() == QDialog::Accepted ? kOk : kCancel;
}

void QtConnectionDialog::setDisplayedFirstTime(int flag)
{
    CORVANE_TRACE("setDisplayedFirstTime");
    displayedFirstTime_ = flag;
}

namespace {

template <class Dialog>
ParameterDialogMaker makerOf()
{
    return [](ConnectionDialogTarget& target, bool networkScan, std::shared_ptr<DialogServices> services) {
        return std::unique_ptr<ParameterDialogBase>(std::make_unique<Dialog>(target, networkScan, std::move(services)));
    };
}

} // namespace

ParameterDialogMaker parameterDialogMakerFor(const corvane::WString& protocolName)
{
    // Built once, on the first call. Both CANopen names lead to the same dialog class.
    static const std::map<std::string, ParameterDialogMaker> makers = {
        {PROTOCOL_CANOPEN_PYR, makerOf<ParameterDialogCanOpenCan>()},
        {PROTOCOL_CANOPEN_UVO, makerOf<ParameterDialogCanOpenCan>()},
        {PROTOCOL_MODBUS_RS485, makerOf<ParameterDialogModbusRs485>()},
        {PROTOCOL_MODBUS_TCP, makerOf<ParameterDialogModbusTcp>()},
        {PROTOCOL_DEVICENET_CAN, makerOf<ParameterDialogDeviceNetCan>()},
        {PROTOCOL_TARVELIN_RS485, makerOf<ParameterDialogTarvelinRs485>()},
    };
    const auto found = makers.find(protocolName.toUtf8());
    // An unknown name gives an empty maker, which has to be tested for before makeWidget would
    // call it.
    return found == makers.end() ? ParameterDialogMaker() : found->second;
}

const char* dialogScopePrefixFor(const corvane::WString& protocolName)
{
    return protocolName == corvane::WString(PROTOCOL_MODBUS_TCP) ? kModbusTcpScopePrefix : "";
}

} // namespace Nexolink::dialogs

/*
 * Keeps the state of a dialog that picks one of three protocols, and reports changes through
 * onChange. Form_Load starts from a fresh state, enables the options whose protocol is listed and
 * checks the manager's current one. A click only moves the check; OK and Connect pass the choice
 * to the manager, while Cancel closes and leaves the manager as it was.
 */
#include "connection/ConnectionOptionsLogic.h"

#include "core/AppState.h"
#include "core/ProtocolNames.h"
#include "core/services/CommunicationManagerServices.h"
#include "core/services/MainWindowServices.h"

#include <QStringList>

namespace qoma::gui {

ConnectionOptionsLogic::ConnectionOptionsLogic(AppState& state, CommunicationManagerServices& manager,
                                               std::function<QStringList()> listProtocols)
    : app_(state), manager_(manager), listProtocols_(std::move(listProtocols))
{}

void ConnectionOptionsLogic::Form_Load()
{
    state_ = State{};
    state_.options = {{{QString::fromUtf16(protocol::kModbusRs485), QStringLiteral("ModbusSerialLine")},
                       {QString::fromUtf16(protocol::kModbusTcp), QStringLiteral("ModbusTCP")},
                       {QString::fromUtf16(protocol::kDeviceNetCan), QStringLiteral("DeviceNet")}}};
    const QString current = manager_.protocolName();
    // An unset callback counts as an empty list, since calling an empty std::function throws.
    for (const QString& name : listProtocols_ ? listProtocols_() : QStringList()) {
        for (Option& option : state_.options) {
            if (option.protocol != name) continue;
            option.enabled = true;
            option.checked = name == current;
        }
    }
    state_.open = true;
    if (onChange) onChange();
}

void ConnectionOptionsLogic::option_Click(int option)
{
    if (option < 0 || option >= kOptions || !state_.options[static_cast<std::size_t>(option)].enabled) return;
    // Every option is written, so the one checked before is cleared.
    for (int i = 0; i < kOptions; ++i) state_.options[static_cast<std::size_t>(i)].checked = i == option;
    if (onChange) onChange();
}

void ConnectionOptionsLogic::btnOK_Click()
{
    for (const Option& option : state_.options)
        if (option.checked) manager_.setProtocolName(option.protocol);
    if (app_.gMainForm) app_.gMainForm->updateConnectButton();
    close();
}

void ConnectionOptionsLogic::btnConnect_Click()
{
    // Set before btnOK_Click, whose close() calls onChange: the listener then sees the request
    // together with the closed state.
    state_.connectRequested = true;
    btnOK_Click();
}

void ConnectionOptionsLogic::btnCancel_Click()
{
    close();
}

void ConnectionOptionsLogic::close()
{
    state_.open = false;
    if (onChange) onChange();
}

} // namespace qoma::gui

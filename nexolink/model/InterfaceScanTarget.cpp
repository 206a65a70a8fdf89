/*
 * Passes the calls of the scan dialogs on to the interface that owns the scan. Questions about a
 * range go to the interface's protocol, and starting, stopping and observing go to the interface
 * itself. No state is kept here.
 */
#include "InterfaceScanTarget.h"

#include "model/FieldbusInterface.h"
#include "protocols/FieldbusProtocol.h"

namespace Nexolink {

using corvane::WString;

WString InterfaceScanTarget::scanProtocolName() const
{
    return owner_.getProtocolName();
}

// Counts the ids the protocol's present range expands to; without a protocol it is 0.
int32_t InterfaceScanTarget::scanRangeSize() const
{
    const FieldbusProtocol* protocol = owner_.getFieldbusProtocol();
    return protocol ? static_cast<int32_t>(protocol->getScanRangeIds().size()) : 0;
}

bool InterfaceScanTarget::isValidScanRange(const WString& range) const
{
    const FieldbusProtocol* protocol = owner_.getFieldbusProtocol();
    // Without a protocol no range is valid, so editScanRange then does not take over the caller's
    // range.
    return protocol && protocol->isValidScanRange(range);
}

WString InterfaceScanTarget::defaultScanRange() const
{
    return owner_.getDefaultScanRange();
}

// The HRESULT is handed on as a plain number, so S_OK arrives as 0.
int32_t InterfaceScanTarget::startNetworkScan()
{
    return owner_.startNetworkScan();
}

void InterfaceScanTarget::stopNetworkScan()
{
    owner_.stopNetworkScan();
}

void InterfaceScanTarget::addNetworkScanObserver(NetworkScanObserver* observer)
{
    owner_.addNetworkScanObserver(observer);
}

void InterfaceScanTarget::removeNetworkScanObserver(NetworkScanObserver* observer)
{
    owner_.removeNetworkScanObserver(observer);
}

} // namespace Nexolink

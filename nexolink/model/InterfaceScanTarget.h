/*
 * Adapts an interface to the target that the scan dialogs work with, so they need not know the
 * interface class. It is a thin object that can be made on the stack for one dialog call.
 */
#pragma once
// The interface as the scan dialogs see it.

#include "model/DialogSeam.h"

namespace Nexolink {

class FieldbusInterface;

class InterfaceScanTarget final : public NetworkScanTarget {
public:
    explicit InterfaceScanTarget(FieldbusInterface& owner) : owner_(owner) {}
    corvane::WString scanProtocolName() const override;
    int32_t scanRangeSize() const override;
    bool isValidScanRange(const corvane::WString& range) const override;
    corvane::WString defaultScanRange() const override;
    int32_t startNetworkScan() override;
    void stopNetworkScan() override;
    void addNetworkScanObserver(NetworkScanObserver* observer) override;
    void removeNetworkScanObserver(NetworkScanObserver* observer) override;

private:
    // Not owned; the interface must outlive this object.
    FieldbusInterface& owner_;
};

} // namespace Nexolink

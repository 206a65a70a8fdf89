#pragma once
// The flash protocol over DeviceNet: every value reaches the drive least
// significant byte first, and the connection's expected packet rate is set
// to 0 first, so that the long erase does not time the connection out. It
// takes a DeviceNet protocol only, so it cannot be made for a device that is
// not on DeviceNet.

#include "flashtools/flashprotocol/FlashProtocol.h"
#include "protocols/devicenet/FieldbusProtocolDeviceNet.h"

namespace Nexolink {

class FlashProtocolDeviceNet : public FlashProtocol {
public:
    FlashProtocolDeviceNet(FieldbusProtocolDeviceNet& deviceNet, int32_t deviceAddress);

    // Least significant byte first; a 4-byte value with the bytes of each
    // half exchanged, which prepareSendData exchanges back.
    bool valueToBytes(uint32_t value, uint8_t* buffer, int32_t size) const override;

protected:
    bool doPrepair() override;
    // Exchanges the two bytes of every 16-bit word.
    void prepareSendData(std::vector<uint8_t>& bytes) const override;

private:
    bool setExpectedPackageRate();

    FieldbusProtocolDeviceNet& deviceNet_;
};

} // namespace Nexolink

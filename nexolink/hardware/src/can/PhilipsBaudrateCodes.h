#pragma once
// CAN bit rate (kbit/s) to the bus-timing word of the SJA1000 controller:
// BTR0 in the high byte, BTR1 in the low byte.

#include <cstdint>
#include <vector>

namespace Nexolink {

class PhilipsBaudrateCodes {
public:
    static PhilipsBaudrateCodes& getInstance();
    virtual ~PhilipsBaudrateCodes();
    PhilipsBaudrateCodes(const PhilipsBaudrateCodes&) = delete;
    PhilipsBaudrateCodes& operator=(const PhilipsBaudrateCodes&) = delete;

    // 0 when the rate is not in the table.
    uint16_t getBaudrateCode(int32_t kbitPerSecond) const;

private:
    PhilipsBaudrateCodes();
    std::vector<uint16_t> baudrates;
    std::vector<uint16_t> codes;
};

} // namespace Nexolink

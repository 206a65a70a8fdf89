#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/VendorWire.h"

#include <cstdint>
#include <optional>

namespace qoma::sim {

// CANopen expedited SDO server of the drive: requests on 0x600 + node,
// answers on 0x580 + node. Drive objects below index 0x1000 appear at
// index + 0x3000, objects 8000 to 8099 at 0x4F40 to 0x4FA3; other indices
// (0x1018 and the like) are the drive's own. Segmented transfers are not
// served (abort 0x05040001).
class SdoResponder {
public:
    SdoResponder(DriveCore& drive, std::uint8_t node) : drive_(drive), node_(node) {}

    // The answer to a frame, or nothing when the frame is not an SDO request
    // to this node. forcedAbort, when not 0, answers every request with it.
    std::optional<wire::CanFrame> answer(const wire::CanFrame& request, std::uint32_t forcedAbort = 0);

    std::uint8_t node() const { return node_; }
    static std::uint16_t driveIndex(std::uint16_t sdoIndex);
    static std::uint32_t abortCodeOf(std::uint16_t diagnostic);

    static constexpr std::uint32_t kRequestBase = 0x600;
    static constexpr std::uint32_t kAnswerBase = 0x580;
    static constexpr std::uint32_t kAbortCommandUnknown = 0x05040001;
    static constexpr std::uint32_t kAbortReadOnly = 0x06010002;
    static constexpr std::uint32_t kAbortNoObject = 0x06020000;
    static constexpr std::uint32_t kAbortValueRange = 0x06090030;
    static constexpr std::uint32_t kAbortDeviceState = 0x08000022;
    static constexpr std::uint32_t kAbortGeneral = 0x08000000;

private:
    wire::CanFrame frame(std::uint8_t command, const wire::CanFrame& request, std::uint32_t value) const;

    DriveCore& drive_;
    std::uint8_t node_;
};

} // namespace qoma::sim

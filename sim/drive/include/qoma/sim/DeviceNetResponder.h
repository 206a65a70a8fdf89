#pragma once

#include "qoma/sim/DriveCore.h"
#include "qoma/sim/VendorWire.h"

#include <cstdint>
#include <optional>

namespace qoma::sim {

// Faults of the DeviceNet explicit messages, beyond the drive's own.
struct DeviceNetFaults {
    // Answer every request with this general status (0: off); with 0x1F the
    // drive's error number becomes errorNumber.
    std::uint8_t generalStatus = 0;
    std::uint16_t errorNumber = 0;
    // The read of the error number (object 0.1) fails with 0x1F as well.
    bool errorNumberFails = false;
    // The drive refuses the explicit connection.
    bool refuseConnection = false;
};

// DeviceNet explicit messages of the drive: drive object index.subindex is
// attribute subindex of instance 1 of class index + 100. Get_Attribute_Single
// answers the object's bytes, least significant first; Set_Attribute_Single
// takes 1 to 4 bytes. Refusals map to general status codes: unknown object
// 0x16, read-only 0x0E, out of range 0x09, upload not running 0x0C, any
// other refusal 0x1F (vendor specific) with the drive's diagnostic as its
// error number, which object 0.1 (class 100, attribute 1) then reads as 2
// bytes. The flash target's objects take up to 512 bytes a write, least
// significant first (see FlashTarget); the connection object's expected
// packet rate (class 5, instance 5, attribute 9) takes 2 bytes. Not locked:
// its front end serialises the calls.
class DeviceNetResponder {
public:
    DeviceNetResponder(DriveCore& drive, std::uint8_t macId) : drive_(drive), macId_(macId) {}

    // Nothing when the drive leaves the request unanswered.
    std::optional<wire::DnAnswer> respond(const wire::DnRequest& request, const DeviceNetFaults& faults = {});
    // As respond(); a request left unanswered gives general status kNoReply.
    wire::DnAnswer answer(const wire::DnRequest& request, const DeviceNetFaults& faults = {});
    std::uint8_t macId() const { return macId_; }
    std::uint16_t errorNumber() const { return errorNumber_; }

    static constexpr std::uint8_t kGetAttributeSingle = 0x0E;
    static constexpr std::uint8_t kSetAttributeSingle = 0x10;
    static constexpr std::uint16_t kClassOffset = 100;
    static constexpr std::uint8_t kServiceNotSupported = 0x08;
    static constexpr std::uint8_t kInvalidValue = 0x09;
    static constexpr std::uint8_t kObjectStateConflict = 0x0C;
    static constexpr std::uint8_t kNotSettable = 0x0E;
    static constexpr std::uint8_t kNotEnoughData = 0x13;
    static constexpr std::uint8_t kTooMuchData = 0x15;
    static constexpr std::uint8_t kNoObject = 0x16;
    static constexpr std::uint8_t kVendorSpecific = 0x1F;
    static constexpr std::uint8_t kNoReply = 0xFF;
    static constexpr std::uint16_t kConnectionClass = 5;
    static constexpr std::uint16_t kExplicitConnection = 5;
    static constexpr std::uint8_t kExpectedPacketRate = 9;

private:
    wire::DnAnswer refusal(std::uint16_t diagnostic);

    DriveCore& drive_;
    std::uint8_t macId_;
    std::uint16_t errorNumber_ = 0;
};

} // namespace qoma::sim

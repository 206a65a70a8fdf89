/*
 * Answers DeviceNet explicit messages on behalf of a simulated drive. A request is sorted in a
 * fixed order: the connection's packet rate, the last error number, a forced fault status, flash
 * objects, then plain object reads and writes through DriveCore. Class and attribute carry the
 * object's index and subindex, and numbers travel low byte first. A refusal that has no status of
 * its own leaves its number in errorNumber_, where a later read of object 0.1 finds it.
 */
#include "qoma/sim/DeviceNetResponder.h"

#include "qoma/sim/ObjectUpload.h"

namespace qoma::sim {

wire::DnAnswer DeviceNetResponder::refusal(std::uint16_t diagnostic)
{
    switch (diagnostic) {
        case diag::kObjectUnknown:
            return {kNoObject, {}};
        case diag::kObjectReadOnly:
            return {kNotSettable, {}};
        case diag::kValueOutOfRange:
            return {kInvalidValue, {}};
        case ObjectUpload::kNoData:
            return {kObjectStateConflict, {}};
        default:
            // The status alone cannot tell which refusal it was, so the number is kept until
            // another one replaces it; reading it does not clear it.
            errorNumber_ = diagnostic;
            return {kVendorSpecific, {}};
    }
}

wire::DnAnswer DeviceNetResponder::answer(const wire::DnRequest& request, const DeviceNetFaults& faults)
{
    // Silence from the drive, an empty optional, becomes the kNoReply marker.
    return respond(request, faults).value_or(wire::DnAnswer{kNoReply, {}});
}

std::optional<wire::DnAnswer> DeviceNetResponder::respond(const wire::DnRequest& request, const DeviceNetFaults& faults)
{
    if (request.classId == kConnectionClass && request.instance == kExplicitConnection &&
        request.attribute == kExpectedPacketRate && faults.generalStatus == 0) {
        if (request.service != kSetAttributeSingle) return wire::DnAnswer{kServiceNotSupported, {}};
        if (request.data.size() != 2)
            return wire::DnAnswer{request.data.size() < 2 ? kNotEnoughData : kTooMuchData, {}};
        drive_.setExpectedPacketRate(static_cast<std::uint16_t>(request.data[0] | request.data[1] << 8));
        return wire::DnAnswer{};
    }
    // Object index 5 is class kClassOffset + 5; a lower class would wrap round in the subtraction
    // below.
    if (request.instance != 1 || request.classId < kClassOffset) return wire::DnAnswer{kNoObject, {}};
    const auto index = static_cast<std::uint16_t>(request.classId - kClassOffset);
    const auto subindex = request.attribute;
    const bool errorNumberRead = index == 0 && subindex == 1 && request.service == kGetAttributeSingle;
    // Comes before the forced status, so that a client told kVendorSpecific can still fetch the
    // number behind it.
    if (errorNumberRead) {
        if (faults.errorNumberFails) return wire::DnAnswer{kVendorSpecific, {}};
        return wire::DnAnswer{0,
                              {static_cast<std::uint8_t>(errorNumber_), static_cast<std::uint8_t>(errorNumber_ >> 8)}};
    }
    if (faults.generalStatus != 0) {
        if (faults.generalStatus == kVendorSpecific) errorNumber_ = faults.errorNumber;
        return wire::DnAnswer{faults.generalStatus, {}};
    }
    // Flash writes branch off here, before the four-byte limit for plain objects, and pass their
    // data on whole.
    if (request.service == kSetAttributeSingle && FlashTarget::isFlashObject(index, subindex)) {
        const auto result = drive_.flashWrite(index, subindex, request.data, ByteOrder::LeastSignificantFirst);
        if (result.silent) return std::nullopt;
        if (!result.ok()) return refusal(result.diagnostic);
        return wire::DnAnswer{};
    }
    if (request.service == kGetAttributeSingle) {
        const auto result = drive_.read(index, subindex);
        if (result.silent) return std::nullopt;
        if (!result.ok()) return refusal(result.diagnostic);
        // A size outside 1 to 4 is sent as four bytes. A two-byte 0x1234 goes out as 34 12.
        const unsigned size = result.size >= 1 && result.size <= 4 ? result.size : 4;
        wire::DnAnswer answer;
        for (unsigned i = 0; i < size; ++i) answer.data.push_back(static_cast<std::uint8_t>(result.value >> (8 * i)));
        return answer;
    }
    if (request.service == kSetAttributeSingle) {
        if (request.data.empty()) return wire::DnAnswer{kNotEnoughData, {}};
        if (request.data.size() > 4) return wire::DnAnswer{kTooMuchData, {}};
        // High bytes that were not sent count as zero: a single FF writes 255, not -1.
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < request.data.size(); ++i)
            value |= static_cast<std::uint32_t>(request.data[i]) << (8 * i);
        const auto result = drive_.write(index, subindex, value);
        if (!result.ok()) return refusal(result.diagnostic);
        return wire::DnAnswer{};
    }
    return wire::DnAnswer{kServiceNotSupported, {}};
}

} // namespace qoma::sim

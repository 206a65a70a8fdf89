#include "qoma/sim/DeviceNetResponder.h"

#include "qoma/sim/ObjectUpload.h"

namespace qoma::sim {

wire::DnAnswer DeviceNetResponder::refusal(std::uint16_t diagnostic)
{
    switch (diagnostic) {
    case diag::kObjectUnknown: return {kNoObject, {}};
    case diag::kObjectReadOnly: return {kNotSettable, {}};
    case diag::kValueOutOfRange: return {kInvalidValue, {}};
    case ObjectUpload::kNoData: return {kObjectStateConflict, {}};
    default:
        errorNumber_ = diagnostic;
        return {kVendorSpecific, {}};
    }
}

wire::DnAnswer DeviceNetResponder::answer(const wire::DnRequest& request, const DeviceNetFaults& faults)
{
    if (request.instance != 1 || request.classId < kClassOffset)
        return {kNoObject, {}};
    const auto index = static_cast<std::uint16_t>(request.classId - kClassOffset);
    const auto subindex = request.attribute;
    const bool errorNumberRead = index == 0 && subindex == 1 && request.service == kGetAttributeSingle;
    if (errorNumberRead) {
        if (faults.errorNumberFails)
            return {kVendorSpecific, {}};
        return {0, {static_cast<std::uint8_t>(errorNumber_), static_cast<std::uint8_t>(errorNumber_ >> 8)}};
    }
    if (faults.generalStatus != 0) {
        if (faults.generalStatus == kVendorSpecific)
            errorNumber_ = faults.errorNumber;
        return {faults.generalStatus, {}};
    }
    if (request.service == kGetAttributeSingle) {
        const auto result = drive_.read(index, subindex);
        if (!result.ok())
            return refusal(result.diagnostic);
        const unsigned size = result.size >= 1 && result.size <= 4 ? result.size : 4;
        wire::DnAnswer answer;
        for (unsigned i = 0; i < size; ++i)
            answer.data.push_back(static_cast<std::uint8_t>(result.value >> (8 * i)));
        return answer;
    }
    if (request.service == kSetAttributeSingle) {
        if (request.data.empty())
            return {kNotEnoughData, {}};
        if (request.data.size() > 4)
            return {kTooMuchData, {}};
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < request.data.size(); ++i)
            value |= static_cast<std::uint32_t>(request.data[i]) << (8 * i);
        const auto result = drive_.write(index, subindex, value);
        if (!result.ok())
            return refusal(result.diagnostic);
        return {};
    }
    return {kServiceNotSupported, {}};
}

} // namespace qoma::sim

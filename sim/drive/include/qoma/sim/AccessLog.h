#pragma once

#include <cstdint>
#include <string>

namespace qoma::sim {

enum class AccessKind { Read, Write, Diagnostic, Identification, UploadBegin, UploadBlock, UploadEnd };

// One request the drive handled, in arrival order.
struct AccessRecord {
    AccessKind kind = AccessKind::Read;
    std::uint16_t index = 0; // object, or the packet number of an upload block
    std::uint16_t subindex = 0;
    std::uint32_t value = 0;        // value read or written
    std::uint8_t exceptionCode = 0; // 0 when the request was served

    bool operator==(const AccessRecord&) const = default;
};

std::string toString(const AccessRecord& record);

} // namespace qoma::sim

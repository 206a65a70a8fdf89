#pragma once

#include "ErrorTexts.h"
#include "RtuPort.h"

#include <cstdint>
#include <functional>
#include <string>

namespace rtulink {

// What one transaction needs from the library; the caller holds the library
// lock for the whole transaction.
struct TransactionContext {
    RtuPort& port;
    bool dumps = false;
    const std::string& errorFilePath;
    std::function<bool(std::uint8_t slave)> blockedByGuard;
};

constexpr std::uint16_t kMaxWriteRegisters = 124;

MbText readObjects(TransactionContext& ctx, std::uint16_t slave, std::uint16_t firstRegister,
                   std::uint16_t registerCount, std::uint32_t* words, std::uint16_t* diagnostic);
MbText writeObjects(TransactionContext& ctx, std::uint16_t slave, std::uint16_t firstRegister,
                    std::uint32_t registerCount, const std::uint32_t* words, std::uint16_t* diagnostic);
MbText direct(TransactionContext& ctx, const char* requestHex, char* reply, std::uint32_t replySize,
              std::uint16_t crcSwitch);

// The text "errcodes.ini" holds for a diagnostic value (key "E" and four
// upper-case hex digits in section "Errortext"), at most 254 characters, or
// the library's text for a missing file or key.
std::string errorFileText(const std::string& errorFilePath, std::uint16_t value);

} // namespace rtulink

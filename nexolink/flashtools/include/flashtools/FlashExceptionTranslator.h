#pragma once
// The fixed table between flash error numbers and component error codes.
// One table for the process, built completely on the first use, whichever
// thread comes first, and only read afterwards.

#include "common/WString.h"

#include <cstdint>
#include <map>

namespace Nexolink {

class FlashExceptionTranslator {
public:
    static FlashExceptionTranslator& getInstance();

    // The number's code, or 0x0F00.
    int32_t getErrorCode(int32_t number) const;
    // The code's number, or 0.
    int32_t getFlashExceptionReason(int32_t code) const;
    // The error handler's text of the code.
    corvane::WString getErrorText(int32_t code) const;

    FlashExceptionTranslator(const FlashExceptionTranslator&) = delete;
    FlashExceptionTranslator& operator=(const FlashExceptionTranslator&) = delete;

private:
    FlashExceptionTranslator();
    // One row in both maps; the code is registered with the error handler.
    void initEntry(int32_t number, int32_t code);

    std::map<int32_t, int32_t> codeOfNumber_;
    std::map<int32_t, int32_t> numberOfCode_;
};

} // namespace Nexolink

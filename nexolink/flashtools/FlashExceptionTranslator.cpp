/*
 * Maps flash error numbers to result codes and back. The constructor walks kFlashErrorTable once,
 * fills one map for each direction and registers the codes with the common ErrorHandler, which
 * later supplies the text for a code. The lookups only read the maps, and an unknown key gives a
 * default value instead of a failure.
 */
#include "flashtools/FlashExceptionTranslator.h"

#include "flashtools/FlashErrors.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"

namespace Nexolink {

using corvane::WString;

FlashExceptionTranslator& FlashExceptionTranslator::getInstance()
{
    // The flash worker and the client's thread both make exceptions; a
    // function-local static is built exactly once, and the others wait for it.
    static FlashExceptionTranslator instance;
    return instance;
}

FlashExceptionTranslator::FlashExceptionTranslator()
{
    for (const FlashErrorEntry& entry : kFlashErrorTable) initEntry(entry.number, entry.code);
}

void FlashExceptionTranslator::initEntry(int32_t number, int32_t code)
{
    CORVANE_TRACE("initEntry(" + corvane::toString(number) + " , " +
                  WString(corvane::toHexString(static_cast<uint32_t>(code)).units().substr(2)) + ")");
    codeOfNumber_[number] = code;
    // If two numbers in the table share a code, the later entry wins here, while both numbers
    // still lead to that code.
    numberOfCode_[code] = number;
    corvane::ErrorHandler::getInstance().registerErrorCode(code);
}

int32_t FlashExceptionTranslator::getErrorCode(int32_t number) const
{
    auto it = codeOfNumber_.find(number);
    return it == codeOfNumber_.end() ? kDefaultFlashErrorCode : it->second;
}

int32_t FlashExceptionTranslator::getFlashExceptionReason(int32_t code) const
{
    CORVANE_TRACE("getFlashExceptionReason(" + corvane::toHexString(static_cast<uint32_t>(code)) + ")");
    auto it = numberOfCode_.find(code);
    return it == numberOfCode_.end() ? kDefaultFlashErrorNumber : it->second;
}

WString FlashExceptionTranslator::getErrorText(int32_t code) const
{
    return corvane::ErrorHandler::getInstance().getErrorText(code);
}

} // namespace Nexolink

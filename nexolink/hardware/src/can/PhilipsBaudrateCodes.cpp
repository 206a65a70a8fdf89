/*
 * Looks up the controller's bus-timing word for a bit rate in a small fixed table, held by one
 * shared instance. The table is built once and only read afterwards.
 */
#include "can/PhilipsBaudrateCodes.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

namespace Nexolink {

PhilipsBaudrateCodes& PhilipsBaudrateCodes::getInstance()
{
    static PhilipsBaudrateCodes instance;
    return instance;
}

// Two parallel lists: an entry's index ties rate to code, so both must grow together and in the
// same order.
PhilipsBaudrateCodes::PhilipsBaudrateCodes()
    : baudrates{5, 10, 20, 50, 100, 125, 250, 500, 1000}, codes{0x7F7F, 0x672F, 0x532F, 0x472F, 0x432F,
                                                                0x031C, 0x011C, 0x001C, 0x0014}
{}

PhilipsBaudrateCodes::~PhilipsBaudrateCodes() = default;

// A rate of 500 matches index 7 and gives 0x001C. No entry has code 0, which keeps 0 free for "not
// found".
uint16_t PhilipsBaudrateCodes::getBaudrateCode(int32_t kbitPerSecond) const
{
    uint16_t code = 0;
    for (std::size_t i = 0; i < baudrates.size(); ++i) {
        // Compared as whole 32-bit values: 65661 is not 125.
        if (static_cast<int32_t>(baudrates[i]) == kbitPerSecond) {
            code = codes[i];
            break;
        }
    }
    CORVANE_TRACE(corvane::WString("getBaudrateCode(") + corvane::toString(kbitPerSecond) + ") = " +
                  corvane::toString(static_cast<int32_t>(code)));
    return code;
}

} // namespace Nexolink

/*
 * Stores the requested history length and the two signal words, then creates the error memory from
 * them. parse must have seen the options before apply, which is what touches the drive.
 */
#include "ErrorMemoryOptions.h"

#include "qoma/sim/ErrorMemory.h"

#include <limits>
#include <memory>

namespace qoma::sim {

bool ErrorMemoryOptions::parse(Arguments& arguments)
{
    const std::string& option = arguments.option();
    constexpr auto kMost = std::numeric_limits<std::uint32_t>::max();
    if (option == "--fault-history")
        history_ = arguments.number(0, ErrorMemory::kCapacity);
    else if (option == "--fault-word")
        faultWord_ = arguments.number(0, kMost);
    else if (option == "--warning-word")
        warningWord_ = arguments.number(0, 0xFFFF);
    else
        return false;
    return true;
}

void ErrorMemoryOptions::apply(DriveCore& drive) const
{
    // Added even when no option was given, with an empty history. It comes before setWords because
    // that writes to objects which the error memory defines.
    drive.addBehaviour(std::make_shared<ErrorMemory>(ErrorMemory::sampleHistory(history_)));
    drive.locked([this](ObjectDictionary& objects) { ErrorMemory::setWords(objects, faultWord_, warningWord_); });
}

const char* ErrorMemoryOptions::usage()
{
    return "  --fault-history N  the error memory holds N faults, 0 to 20 (default 0)\n"
           "  --fault-word BITS  the active faults (STD_SIGSR), a decimal number\n"
           "  --warning-word BITS the active warnings (STD_WARNSIGSR), 0 to 65535\n";
}

} // namespace qoma::sim

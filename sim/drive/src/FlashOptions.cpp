/*
 * Gathers the erase time and the fault switches for a simulated firmware download and passes them
 * to the drive. Nothing takes effect until apply.
 */
#include "FlashOptions.h"

#include <limits>

namespace qoma::sim {

bool FlashOptions::parse(Arguments& arguments)
{
    const std::string& option = arguments.option();
    constexpr auto kMost = std::numeric_limits<std::uint32_t>::max();
    if (option == "--flash-erase-ms")
        erasePerSection_ = std::chrono::milliseconds(arguments.number(0, kMaxEraseMs));
    else if (option == "--flash-exception-on")
        faults_.exceptionOnTelegram = arguments.number(1, kMost);
    else if (option == "--flash-silent-on")
        faults_.silenceOnTelegram = arguments.number(1, kMost);
    else if (option == "--flash-erase-never-ends")
        faults_.eraseNeverEnds = true;
    else if (option == "--flash-erase-polls")
        faults_.eraseEndsAfterPolls = arguments.number(1, kMost);
    else if (option == "--flash-wrong-test-word")
        faults_.wrongTestWord = true;
    else
        return false;
    return true;
}

// The erase time is set even without an option, using the flash target's default.
void FlashOptions::apply(DriveCore& drive) const
{
    drive.setFlashEraseTimePerSection(erasePerSection_);
    // Works on a copy of the drive's whole fault set and replaces only the flash part, so that
    // other faults already set there survive.
    auto faults = drive.faults();
    faults.flash = faults_;
    drive.setFaults(faults);
}

const char* FlashOptions::usage()
{
    return "  --flash-erase-ms N the flash target erases a section in N ms, 0 to 60000 (default 2)\n"
           "  --flash-exception-on N  refuse the N-th flash telegram with an exception\n"
           "  --flash-silent-on N     leave the N-th flash telegram unanswered\n"
           "  --flash-erase-never-ends the erase never reports the last section erased\n"
           "  --flash-erase-polls K   the erase ends at the K-th erase-state query\n"
           "  --flash-wrong-test-word the drive expects another test word\n";
}

} // namespace qoma::sim

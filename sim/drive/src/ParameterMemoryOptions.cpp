/*
 * Turns command-line options into the behaviours that are added to a drive. parse() is offered one
 * option at a time and gathers the settings; apply() then builds fresh behaviours from them and
 * leaves the settings unchanged.
 */
#include "ParameterMemoryOptions.h"

#include "qoma/sim/ParameterMemory.h"
#include "qoma/sim/RefusedReads.h"
#include "qoma/sim/RefusedWrites.h"

#include <memory>

namespace qoma::sim {

namespace {

// "INDEX.SUBINDEX", both decimal, as the option names it.
std::pair<std::uint16_t, std::uint16_t> objectAddress(const std::string& option, const std::string& text)
{
    // Builds the error without throwing it, so that each check below throws the same text.
    const auto refused = [&] { return ArgumentError(option + " takes INDEX.SUBINDEX, not '" + text + "'"); };
    const auto dot = text.find('.');
    const auto number = [&](const std::string& part) -> std::uint16_t {
        // Digits only: std::stoul alone would also take leading spaces, a sign or trailing text.
        // Five digits at most keep it from overflowing. In "1.2.3" the second part is "2.3", which
        // is refused for its dot.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
            throw refused();
        const unsigned long value = std::stoul(part);
        // Five digits can still be too large: 65536 passes the length check and is refused here.
        if (value > 65535) throw refused();
        return static_cast<std::uint16_t>(value);
    };
    // Must come before the split: npos + 1 wraps to 0, so "12" would otherwise be taken as 12.12.
    if (dot == std::string::npos) throw refused();
    return {number(text.substr(0, dot)), number(text.substr(dot + 1))};
}

} // namespace

bool ParameterMemoryOptions::parse(Arguments& arguments)
{
    const std::string& option = arguments.option();
    if (option == "--eeprom-save-ms")
        saveTime_ = std::chrono::milliseconds(arguments.number(0, kMaxSaveMs));
    else if (option == "--eeprom-save-never-ends")
        saveTime_.reset();
    else if (option == "--refuse-write")
        refused_.insert(objectAddress(option, arguments.text()));
    else if (option == "--refuse-read")
        refusedReads_.insert(objectAddress(option, arguments.text()));
    else
        return false;
    return true;
}

void ParameterMemoryOptions::apply(DriveCore& drive) const
{
    drive.addBehaviour(std::make_shared<ParameterMemory>(saveTime_));
    if (!refused_.empty()) drive.addBehaviour(std::make_shared<RefusedWrites>(refused_));
    if (!refusedReads_.empty()) drive.addBehaviour(std::make_shared<RefusedReads>(refusedReads_));
}

const char* ParameterMemoryOptions::usage()
{
    return "  --eeprom-save-ms N      an EEPROM save (PARAM_STORE) takes N ms, 0 to 600000 (default 300)\n"
           "  --eeprom-save-never-ends an EEPROM save never reports its end\n"
           "  --refuse-write I.S      refuse every write of object I.S (decimal; may be repeated)\n"
           "  --refuse-read I.S       refuse every read of object I.S (decimal; may be repeated)\n";
}

} // namespace qoma::sim

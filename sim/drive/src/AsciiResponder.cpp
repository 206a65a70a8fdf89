/*
 * Answers the ASCII telegrams of one drive. A "#" telegram selects or deselects the drive, and a
 * selected drive then takes 16-digit hex telegrams that read or write one object.
 * applyAsciiFaults() works separately on a finished answer, taking it apart and rebuilding it with
 * the wanted faults.
 */
#include "qoma/sim/AsciiResponder.h"

#include <cstdio>

namespace qoma::sim {
namespace {

// The caller must make sure that from + digits lies within the text, and more than 8 digits would
// push the first ones out of the result.
std::optional<std::uint32_t> hexField(const std::string& text, std::size_t from, std::size_t digits)
{
    std::uint32_t value = 0;
    for (std::size_t i = from; i < from + digits; ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            return std::nullopt;
        value = value << 4 | digit;
    }
    return value;
}

std::string telegram(unsigned command, unsigned subindex, unsigned index, std::uint32_t value)
{
    char text[24];
    // Fields of 2, 2, 4 and 8 digits give 16 characters: command 0x0A, subindex 1, index 0x2F and
    // value 5 become "0A01002F00000005".
    std::snprintf(text, sizeof text, "%02X%02X%04X%08X", command, subindex, index, value);
    return text;
}

} // namespace

void applyAsciiFaults(std::string& answer, const FaultSwitches& faults)
{
    if (!answer.empty() && answer[0] == '#') {
        if (!faults.wrongAddress) return;
        const auto digits = answer.find_first_not_of('#');
        if (digits == std::string::npos) return;
        const auto address = std::stoul(answer.substr(digits)) + 1;
        char text[8];
        // Keeps the width of the digits, so "#05" becomes "#06" and not "#6".
        std::snprintf(text, sizeof text, "%0*lu", static_cast<int>(answer.size() - digits), address);
        answer = answer.substr(0, digits) + text;
        return;
    }
    if (answer.size() != 16) return;
    auto command = hexField(answer, 0, 2);
    const auto subindex = hexField(answer, 2, 2);
    auto index = hexField(answer, 4, 4);
    auto value = hexField(answer, 8, 8);
    if (!command || !subindex || !index || !value) return;
    // Applied before the wrong function code, so with both faults on 0x0F goes out as 0x08.
    if (faults.refuseWithCodeZero) {
        command = 0x0F;
        value = 0;
    }
    // Another command code in bits 0-2, the E-flag kept.
    if (faults.wrongFunction) command = (*command & 0xF8u) | ((*command + 1) & 7u);
    // Only the low byte moves on and it wraps within itself: 0x00FF becomes 0x0000.
    if (faults.wrongObject) index = (*index & 0xFF00u) | ((*index + 1) & 0xFFu);
    answer = telegram(*command, *subindex, *index, *value);
}

std::optional<std::string> AsciiResponder::answer(const std::string& received)
{
    if (!received.empty() && received[0] == '#') {
        const auto digits = received.substr(
            received.find_first_not_of('#') == std::string::npos ? received.size() : received.find_first_not_of('#'));
        unsigned address = 0;
        // The length limit also discards sums that overflowed on a long row of digits.
        bool number = !digits.empty() && digits.size() <= 3;
        for (char c : digits) {
            if (c < '0' || c > '9')
                number = false;
            else
                address = address * 10 + static_cast<unsigned>(c - '0');
        }
        // The selection lasts until the next "#" telegram; one with another address, or with no
        // valid number, ends it.
        selected_ = number && address == address_;
        if (!selected_) return std::nullopt;
        return "#" + digits;
    }
    // Malformed telegrams and unknown commands get silence, not an error answer.
    if (!selected_ || received.size() != 16) return std::nullopt;
    const auto command = hexField(received, 0, 2);
    const auto subindex = hexField(received, 2, 2);
    const auto index = hexField(received, 4, 4);
    const auto value = hexField(received, 8, 8);
    if (!command || !subindex || !index || !value) return std::nullopt;
    ObjectResult result;
    unsigned answerCommand = 0;
    if (*command == 0x02) {
        result = drive_.read(static_cast<std::uint16_t>(*index), static_cast<std::uint16_t>(*subindex));
        answerCommand = 0x0A;
    } else if (*command == 0x09) {
        result = drive_.write(static_cast<std::uint16_t>(*index), static_cast<std::uint16_t>(*subindex), *value);
        answerCommand = 0x09;
    } else {
        return std::nullopt;
    }
    // A refusal keeps the object's address and carries the diagnostic in the value field.
    if (!result.ok()) return telegram(0x0F, *subindex, *index, result.diagnostic);
    return telegram(answerCommand, *subindex, *index, result.value);
}

} // namespace qoma::sim

/*
 * Walks argv once, splitting "--name=value" into option and value and checking numbers strictly.
 * next() sets the current option, then text(), number() or oneOf() may take its value. A value
 * left in attached_ makes the following next() throw.
 */
#include "Arguments.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace qoma::sim {
namespace {

// Decimal digits only: no sign, no spaces, nothing after; nothing when the
// value does not fit (so a huge number is never wrapped or clamped).
std::optional<std::uint64_t> wholeNumber(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        // Tests before multiplying, since afterwards the overflow would be lost. With value
        // 1844674407370955161 a digit 5 still fits the 64 bits, a digit 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

bool Arguments::next()
{
    if (attached_) throw ArgumentError(option_ + " takes no value, not '" + *attached_ + "'");
    if (++at_ >= argc_) return false;
    option_ = argv_[at_];
    // Splits at the first "=" only, so a value may hold further ones; "-x=5" stays whole.
    if (const auto equals = option_.find('='); option_.rfind("--", 0) == 0 && equals != std::string::npos) {
        attached_ = option_.substr(equals + 1);
        option_.resize(equals);
    }
    return true;
}

std::string Arguments::text()
{
    // Emptying attached_ marks the value as taken, which next() relies on.
    if (attached_) return *std::exchange(attached_, std::nullopt);
    if (at_ + 1 >= argc_) throw ArgumentError(option_ + " needs a value");
    return argv_[++at_];
}

std::uint32_t Arguments::number(std::uint32_t least, std::uint32_t most)
{
    const std::string value = text();
    const auto parsed = wholeNumber(value);
    // Compared in 64 bits before narrowing, so 4294967297 is refused and does not turn into 1.
    if (!parsed || *parsed < least || *parsed > most)
        throw ArgumentError(option_ + " takes a whole number from " + std::to_string(least) + " to " +
                            std::to_string(most) + ", not '" + value + "'");
    return static_cast<std::uint32_t>(*parsed);
}

std::uint32_t Arguments::oneOf(const std::vector<std::uint32_t>& allowed)
{
    const std::string value = text();
    const auto parsed = wholeNumber(value);
    if (parsed && std::find(allowed.begin(), allowed.end(), *parsed) != allowed.end())
        return static_cast<std::uint32_t>(*parsed);
    std::string list;
    for (const auto a : allowed) list += (list.empty() ? "" : ", ") + std::to_string(a);
    throw ArgumentError(option_ + " takes one of " + list + ", not '" + value + "'");
}

} // namespace qoma::sim

#pragma once
// Hexadecimal digits of flash files, upper or lower case.

#include <array>
#include <cstdint>

namespace Nexolink::HexDigits {

namespace detail {
constexpr std::array<int8_t, 256> makeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& entry : table) entry = -1;
    for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) table[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) table[static_cast<std::size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
    return table;
}
inline constexpr std::array<int8_t, 256> kValues = makeTable();
} // namespace detail

// The digit's value, or -1 for any other character.
inline int value(char c)
{
    return detail::kValues[static_cast<unsigned char>(c)];
}

} // namespace Nexolink::HexDigits

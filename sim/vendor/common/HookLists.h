#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qoma::simvendor {

// The items of a hook's list text, "1=PCAN-USB,3=PCAN-PCI": the pieces
// between commas. An empty text has none; a comma at the end ends the list,
// one between two commas is an empty item.
std::vector<std::string> listItems(const std::string& list);

// An item's `count` fields around its first count - 1 equals signs, the last
// field taking the rest ("1=HW1=A=B" in 3: "1", "HW1", "A=B"); nothing when
// the item has fewer signs.
std::optional<std::vector<std::string>> itemFields(const std::string& item, std::size_t count);

} // namespace qoma::simvendor

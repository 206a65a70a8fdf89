/*
 * Splits the text of a test hook in two stages: listItems cuts a list at its commas, and
 * itemFields cuts one item at its leading equals signs.
 */
#include "HookLists.h"

namespace qoma::simvendor {

std::vector<std::string> listItems(const std::string& list)
{
    std::vector<std::string> items;
    std::string rest = list;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        // Without a comma the length is npos, which takes the whole rest.
        items.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return items;
}

std::optional<std::vector<std::string>> itemFields(const std::string& item, std::size_t count)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    // A count of 0 acts like 1: the whole item is one field.
    while (fields.size() + 1 < count) {
        const auto equals = item.find('=', start);
        if (equals == std::string::npos) return std::nullopt;
        fields.push_back(item.substr(start, equals - start));
        start = equals + 1;
    }
    fields.push_back(item.substr(start));
    return fields;
}

} // namespace qoma::simvendor

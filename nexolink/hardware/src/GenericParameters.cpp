/*
 * Keeps integers and texts apart, so one key may hold one of each, beside a single block of bytes.
 */
#include "hardware/GenericParameters.h"

namespace Nexolink {

void GenericParameters::setInt(uint32_t key, int32_t value)
{
    ints[key] = value;
}

void GenericParameters::getInt(uint32_t key, int32_t& value) const
{
    // An absent key leaves the caller's value untouched, which lets callers preset a default such
    // as -1.
    if (const auto found = ints.find(key); found != ints.end()) value = found->second;
}

void GenericParameters::setString(uint32_t key, const corvane::WString& value)
{
    strings.insert_or_assign(key, value);
}

void GenericParameters::getString(uint32_t key, corvane::WString& value) const
{
    if (const auto found = strings.find(key); found != strings.end()) value = found->second;
}

void GenericParameters::setData(std::vector<uint8_t> bytes)
{
    data = std::move(bytes);
}

} // namespace Nexolink

#pragma once
// A bag of values passed between fieldbus interface, protocol and transport:
// connection settings, or one request or answer. Integer and text keys are
// separate name spaces.

#include "common/WString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Nexolink {

class GenericParameters {
public:
    GenericParameters() = default;
    GenericParameters(const GenericParameters&) = default;
    GenericParameters& operator=(const GenericParameters&) = default;
    virtual ~GenericParameters() = default;

    void setInt(uint32_t key, int32_t value);
    // Writes the value out when the key is present; otherwise leaves it as it was.
    void getInt(uint32_t key, int32_t& value) const;
    void setString(uint32_t key, const corvane::WString& value);
    void getString(uint32_t key, corvane::WString& value) const;
    void setData(std::vector<uint8_t> data);
    std::vector<uint8_t>& getData() { return data; }
    const std::vector<uint8_t>& getData() const { return data; }

private:
    std::map<uint32_t, int32_t> ints;
    std::map<uint32_t, corvane::WString> strings;
    std::vector<uint8_t> data;
};

} // namespace Nexolink

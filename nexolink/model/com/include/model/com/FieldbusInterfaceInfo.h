#pragma once
// The description of one piece of hardware through which a fieldbus is
// reached: the name shown to the user, the name the transport opens and the
// id that picks the same hardware again. A snapshot, linked to nothing.

#include "common/WString.h"

#include <cstdint>

namespace Nexolink {

class FieldbusInterfaceInfo {
public:
    FieldbusInterfaceInfo();
    ~FieldbusInterfaceInfo();
    FieldbusInterfaceInfo(const FieldbusInterfaceInfo&) = default;
    FieldbusInterfaceInfo& operator=(const FieldbusInterfaceInfo&) = default;

    void setName(const corvane::WString& text);
    void setNameToOpen(const corvane::WString& text);
    void setUniqueId(int32_t number);

    const corvane::WString& getName() const { return name_; }
    const corvane::WString& getNameToOpen() const { return nameToOpen_; }
    int32_t getUniqueId() const { return uniqueId_; }

private:
    corvane::WString name_;
    corvane::WString nameToOpen_;
    int32_t uniqueId_ = 0;
};

} // namespace Nexolink

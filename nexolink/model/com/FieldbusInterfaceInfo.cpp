/*
 * Stores the two names and the id of a piece of hardware, each setter tracing the new value before
 * it replaces the old one.
 */
#include "model/com/FieldbusInterfaceInfo.h"

#include "common/Dbg.h"

#include <string>

namespace Nexolink {

using corvane::WString;

FieldbusInterfaceInfo::FieldbusInterfaceInfo()
{
    CORVANE_TRACE("Constructor");
}

FieldbusInterfaceInfo::~FieldbusInterfaceInfo()
{
    CORVANE_TRACE("Destructor");
}

void FieldbusInterfaceInfo::setName(const WString& text)
{
    CORVANE_TRACE("setName('" + text + "')");
    name_ = text;
}

void FieldbusInterfaceInfo::setNameToOpen(const WString& text)
{
    CORVANE_TRACE("setNameToOpen('" + text + "')");
    nameToOpen_ = text;
}

void FieldbusInterfaceInfo::setUniqueId(int32_t number)
{
    // The number is made a text first, because the trace line is joined from strings.
    CORVANE_TRACE("setUniqueId('ID:" + WString(std::to_string(number)) + "')");
    uniqueId_ = number;
}

} // namespace Nexolink

// The baud-rate and line-format tables of the protocol and their texts.
#include "model/FieldbusInterface.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "protocols/FieldbusProtocol.h"

#include <algorithm>

namespace Nexolink {

using corvane::toString;
using corvane::WString;
using corvane::XmlDom;

// Returns an empty table without a protocol, so baudrateText then refuses whatever index it is
// given.
std::vector<WString> FieldbusInterface::baudrates() const
{
    return protocol_ ? protocol_->getBaudrates() : std::vector<WString>();
}

// A false result leaves text untouched. The upper bound matters because readSettings stores the
// table's size as the index when the protocol's default rate is not listed.
bool FieldbusInterface::baudrateText(int32_t index, WString& text) const
{
    const auto list = baudrates();
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
    text = list[static_cast<std::size_t>(index)];
    return true;
}

void FieldbusInterface::writeBaudrate(XmlDom& document, const WString& branch) const
{
    WString text;
    // On a bad index the key is not written, so a rate already in the document stays as it is.
    if (!baudrateText(baudrateIndex_, text)) {
        CORVANE_TRACE_LINE(corvane::TraceError, WString("No baud rate at index ") + toString(baudrateIndex_));
        return;
    }
    document.writeValue(branch + kKeyBaudrate, text);
}

// Splits one entry into the order the callers rely on: an entry "E,8,1" gives parity "E", data
// bits "8" and stop bits "1". An entry with another number of parts returns false although parts
// has been overwritten.
bool FieldbusInterface::lineFormatParts(const std::vector<WString>& formats, int32_t index, std::vector<WString>& parts)
{
    if (index < 0 || static_cast<std::size_t>(index) >= formats.size()) return false;
    parts = formats[static_cast<std::size_t>(index)].split(u',');
    return parts.size() == 3;
}

// Tries joined, then fallback, then settles for 0. The 0 is also returned for an empty table, so
// it is no proof of a valid entry; lineFormatParts checks the index again.
int32_t FieldbusInterface::lineFormatPosition(const std::vector<WString>& formats, const WString& joined,
                                              const WString& fallback)
{
    auto found = std::find(formats.begin(), formats.end(), joined);
    if (found == formats.end()) found = std::find(formats.begin(), formats.end(), fallback);
    return found == formats.end() ? 0 : static_cast<int32_t>(found - formats.begin());
}

} // namespace Nexolink

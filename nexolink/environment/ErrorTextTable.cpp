#include "environment/ErrorTextTable.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

#include "qoma/files/RegularFile.h"

#include <sstream>
#include <string>

namespace Nexolink {

using corvane::WString;

ErrorTextTable& ErrorTextTable::getInstance()
{
    // Kept for the process, as the dictionaries are: a client's call at its
    // exit comes after the module's statics have gone (crash).
    static auto* const instance = new ErrorTextTable();
    return *instance;
}

bool ErrorTextTable::empty() const
{
    std::lock_guard lock(mutex_);
    return texts_.empty();
}

bool ErrorTextTable::fillFromFile(const std::string& path)
{
    // Only a regular file: a FIFO in its place must not block the component.
    std::string bytes;
    std::string reason;
    if (qoma::files::readRegularFile(path, kMaxFileBytes, bytes, reason) != qoma::files::ReadStatus::Read) {
        if (!reason.empty()) CORVANE_TRACE_LINE(corvane::TraceDebug, WString::fromUtf8(reason));
        return false;
    }
    std::istringstream in(std::move(bytes));
    auto parsed = parse(in);
    std::lock_guard lock(mutex_);
    if (texts_.empty()) texts_ = std::move(parsed);
    return true;
}

WString ErrorTextTable::lookup(uint16_t number) const
{
    std::lock_guard lock(mutex_);
    const auto found = texts_.find(number);
    return found == texts_.end() ? WString() : found->second;
}

std::map<uint16_t, WString> ErrorTextTable::parse(std::istream& in)
{
    std::map<uint16_t, WString> texts;
    char buffer[kMaxLineLength + 1];
    // Line by line into a buffer of kMaxLineLength characters: a longer line
    // fills it and puts the stream in its fail state, which ends the reading
    // after that line's first characters.
    while (in.good()) {
        in.getline(buffer, sizeof buffer);
        auto length = static_cast<std::size_t>(in.gcount());
        if (in.good() && length > 0) --length; // the line feed taken with it
        const WString text = WString::fromUtf8(std::string(buffer, length));
        CORVANE_TRACE_LINE(corvane::TraceDebug, text);
        const auto& units = text.units();
        const auto equals = units.find(u'=');
        if (equals == std::u16string::npos) continue;
        const WString key(units.substr(1, equals > 0 ? equals - 1 : 0));
        const uint32_t number = corvane::hexToUnsigned(key);
        const auto colon = units.find(u':');
        WString message = colon == std::u16string::npos ? text : WString(units.substr(colon + 1));
        message.trim();
        if ((number & 0xFFFF) != 0) texts[static_cast<uint16_t>(number & 0xFFFF)] = message;
    }
    return texts;
}

} // namespace Nexolink

/*
 * Turns a protocol's error code into text from two sources in turn. The XML dictionary is asked
 * first, by family and full code; the shared number table is the fallback, by the low 16 bits
 * alone. While that table is still empty, the fallback yields empty text.
 */
#include "environment/ProtocolErrorTexts.h"

#include "common/Dbg.h"
#include "common/NumberText.h"
#include "environment/ComponentEnvironment.h"
#include "environment/ComponentFolders.h"
#include "environment/ErrorTextTable.h"

#include <mutex>
#include <string>

namespace Nexolink::ProtocolErrorTexts {

using corvane::WString;

void loadErrorCodes()
{
    auto& table = ErrorTextTable::getInstance();
    if (!table.empty()) return;
    std::string path = ComponentEnvironment::getInstance().getDataPath().toUtf8();
    if (!path.empty() && path.back() != '/') path += '/';
    path += kErrorCodesFileName;
    CORVANE_TRACE_LINE(corvane::TraceDebug, WString::fromUtf8(path));
    table.fillFromFile(path);
}

WString numberText(int32_t code)
{
    // The mask works for negative codes too: -1 looks up 0xFFFF.
    return ErrorTextTable::getInstance().lookup(static_cast<uint16_t>(code & 0xFFFF));
}

WString text(const WString& family, int32_t code)
{
    if (code == 0) return WString();
    WString found;
    {
        // The dictionary is shared by every protocol object and not locked itself.
        static std::mutex dictionaryMutex;
        std::lock_guard lock(dictionaryMutex);
        if (const auto dom = ComponentEnvironment::getInstance().getProtocolErrorDom()) {
            // The id is the code's bit pattern in eight hexadecimal digits: code 18 is sought as
            // id=00000012.
            dom->readValue(WString("Protocol/") + family + "/Label",
                           WString("id=") + corvane::toHexString(static_cast<uint32_t>(code), 8, '0'), found);
        }
    }
    return found.empty() ? numberText(code) : found;
}

} // namespace Nexolink::ProtocolErrorTexts

/*
 * Converts a UTF-8 C string to Xerces' 16-bit text once, at construction, and lends out that
 * buffer until destruction.
 */
#include "common/XStr.h"

#include "common/Dbg.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstring>

namespace corvane {

namespace {
const XMLCh kEmpty[] = {0};
}

XStr::XStr(const char* narrow)
{
    CORVANE_TRACE("Constructor");
    if (!narrow) return;
    try {
        xercesc::TranscodeFromStr transcoded(reinterpret_cast<const XMLByte*>(narrow), std::strlen(narrow), "UTF-8");
        // Without adopt() the transcoder would free the buffer on leaving this block.
        unicode_ = transcoded.adopt();
    } catch (const xercesc::XMLException&) {
        unicode_ = nullptr; // not UTF-8: stands as an empty text
    }
}

XStr::~XStr()
{
    CORVANE_TRACE("Destructor");
    // Goes back to the memory manager the transcoder allocated from by default.
    if (unicode_) xercesc::XMLString::release(&unicode_, xercesc::XMLPlatformUtils::fgMemoryManager);
}

const XMLCh* XStr::unicodeForm() const
{
    CORVANE_TRACE("unicodeForm");
    // Null or malformed input yields a terminated empty string, not null.
    return unicode_ ? unicode_ : kEmpty;
}

} // namespace corvane

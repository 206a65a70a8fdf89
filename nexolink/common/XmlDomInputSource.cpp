/*
 * Serves the parser from memory rather than from disk: readFile loads the file under a size limit,
 * the constructor takes over those bytes, and makeStream wraps them. Since the file has been read
 * before a source exists, read errors surface in readFile with a reason.
 */
#include "common/XmlDomInputSource.h"

#include "common/XmlDomLimits.h"

#include "qoma/files/RegularFile.h"

#include <xercesc/util/BinMemInputStream.hpp>

namespace corvane {

XmlDomInputSource::XmlDomInputSource(const std::u16string& path, std::string bytes)
    : xercesc::InputSource(path.c_str()), bytes_(std::move(bytes))
{}

xercesc::BinInputStream* XmlDomInputSource::makeStream() const
{
    // A copy: the library may keep the stream longer than this source.
    return new xercesc::BinMemInputStream(reinterpret_cast<const XMLByte*>(bytes_.data()), bytes_.size(),
                                          xercesc::BinMemInputStream::BufOpt_Copy, getMemoryManager());
}

bool XmlDomInputSource::readFile(const std::string& utf8Path, std::string& bytes, std::string& reason)
{
    switch (qoma::files::readRegularFile(utf8Path, xml_limits::kMaxFileBytes, bytes, reason)) {
        case qoma::files::ReadStatus::Read:
            return true;
        case qoma::files::ReadStatus::Absent:
            reason = "'" + utf8Path + "' does not exist";
            return false;
        case qoma::files::ReadStatus::Refused:
            break;
    }
    // The reader's refusal is recognised by its wording, so the two texts must stay in step. Other
    // refusals keep the reader's own reason.
    if (reason.find("larger than the limit") != std::string::npos) {
        reason = "'" + utf8Path + "' is larger than the limit of " + xml_limits::kMaxFileText;
    }
    return false;
}

} // namespace corvane

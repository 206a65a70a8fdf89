#pragma once
// One text in the XML library's 16-bit form, made from a narrow UTF-8 text
// (UTF-8 is the system's 8-bit form here).

#include <xercesc/util/XercesDefs.hpp>

namespace corvane {

class XStr {
public:
    // The XML library must be initialised while an XStr lives.
    explicit XStr(const char* narrow);
    ~XStr();
    XStr(const XStr&) = delete;
    XStr& operator=(const XStr&) = delete;

    // Never null: an empty or untranscodable text gives an empty text.
    const XMLCh* unicodeForm() const;

private:
    XMLCh* unicode_ = nullptr;
};

} // namespace corvane

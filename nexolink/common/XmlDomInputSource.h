#pragma once
// Reads a local file for the XML library. The path is opened in its UTF-8
// form, so paths outside the library's local code page open as well; the
// 16-bit path is the system id that error reports name.

#include <xercesc/sax/InputSource.hpp>

#include <string>

namespace corvane {

class XmlDomInputSource : public xercesc::InputSource {
public:
    XmlDomInputSource(const std::u16string& path, const std::string& utf8Path);
    // Null when the file cannot be opened; the parser then reports it.
    xercesc::BinInputStream* makeStream() const override;

private:
    std::string utf8Path_;
};

}  // namespace corvane

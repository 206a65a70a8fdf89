#pragma once
// A file's bytes, read beforehand within the size limit, handed to the XML
// library; the 16-bit path is the system id that error reports name.

#include <xercesc/sax/InputSource.hpp>

#include <string>

namespace corvane {

class XmlDomInputSource : public xercesc::InputSource {
public:
    XmlDomInputSource(const std::u16string& path, std::string bytes);
    xercesc::BinInputStream* makeStream() const override;

    // Reads a regular file of at most the size limit (see XmlDomLimits.h);
    // false, with the reason, otherwise. Nothing but a regular file is opened.
    static bool readFile(const std::string& utf8Path, std::string& bytes, std::string& reason);

private:
    std::string bytes_;
};

} // namespace corvane

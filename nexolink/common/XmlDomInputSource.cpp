#include "common/XmlDomInputSource.h"

#include <xercesc/util/BinFileInputStream.hpp>

namespace corvane {

XmlDomInputSource::XmlDomInputSource(const std::u16string& path, const std::string& utf8Path)
    : xercesc::InputSource(path.c_str()), utf8Path_(utf8Path) {}

xercesc::BinInputStream* XmlDomInputSource::makeStream() const {
    auto* stream = new xercesc::BinFileInputStream(utf8Path_.c_str(), getMemoryManager());
    if (!stream->getIsOpen()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

}  // namespace corvane

#pragma once
// Resolves the schemas and other external resources a document names, but
// only to files in the folders it was given (the document's own folder and
// that of its schema). Anything else - other folders, other URL schemes - is
// refused, and the parser is told not to resolve by itself, so parsing never
// reaches the network or other parts of the file system. External document
// type declarations and external entities are refused wherever they lie;
// what is read is bounded like the document itself.

#include <xercesc/dom/DOMLSResourceResolver.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

class XmlDomResourceResolver : public xercesc::DOMLSResourceResolver {
public:
    // Files that lie directly in one of the folders may be resolved.
    void setAllowedFolders(std::vector<std::filesystem::path> folders);

    // The path a system id resolves to, or empty when it is refused.
    std::filesystem::path resolvePath(const std::u16string& systemId) const;

    xercesc::DOMLSInput* resolveResource(const XMLCh* resourceType, const XMLCh* namespaceUri, const XMLCh* publicId,
                                         const XMLCh* systemId, const XMLCh* baseURI) override;

private:
    std::vector<std::filesystem::path> folders_;
};

} // namespace corvane

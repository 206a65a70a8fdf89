#pragma once
// The library's DOM parser with the document's work bounded as it is read
// (see XmlDomLimits.h): element depth and attributes per element are
// checked as each start tag arrives, before the tree grows, and entity
// declarations are checked against what a survey of the document found.
//
// A document that declares entities is read twice: first as a survey, which
// only collects the general entities declared before the first element and
// expands none, then for real, with the number of expansions the library
// may make chosen so that they cannot exceed the text limit. One without a
// document type declaration declares none and is read once.

#include "common/XmlDomEntitySizes.h"

#include <xercesc/parsers/DOMLSParserImpl.hpp>

#include <string>

namespace corvane {

// Thrown out of a parse that would go beyond a limit; the parse is abandoned.
struct XmlDomLimitExceeded {
    std::string message; // names the limit
    unsigned long long line = 0;
    unsigned long long column = 0;
};

class XmlDomBoundedParser : public xercesc::DOMLSParserImpl {
public:
    enum class Mode { Survey, Build };
    explicit XmlDomBoundedParser(Mode mode);

    // The survey's result, and for a build the declarations it must match.
    XmlDomEntitySizes& entities() { return entities_; }
    // Number of expansions that keeps the whole expanded text in its limit,
    // or a limit exceeded when one entity alone would go beyond it.
    std::size_t expansionsAllowed();

    // Runs the survey to its end (the first element, or the first entity
    // expansion); what the document declared is then in entities().
    void survey(const xercesc::DOMLSInput* input);

    // A build with no entities declared, the parse of a document that has no
    // document type declaration. It stops at one, if there is one, and
    // returns null with `declares` set: the document is to be surveyed and
    // read again. Otherwise as parse().
    xercesc::DOMDocument* parseUndeclared(const xercesc::DOMLSInput* input, bool& declares);

    // A build, as the library's parse.
    xercesc::DOMDocument* parse(const xercesc::DOMLSInput* input) override;

    // After a build that a fatal error ended: the innermost node whose end
    // was never read (an element or an entity reference, its ancestors all
    // unfinished too); null when the fault lay outside every element or no
    // fatal error was reported.
    xercesc::DOMNode* cutAtFault() const { return cutAtFault_; }

    void startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const XMLCh* const elemPrefix,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList, const XMLSize_t attrCount,
                      const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const elemPrefix) override;
    void entityDecl(const xercesc::DTDEntityDecl& entityDecl, const bool isPEDecl, const bool isIgnored) override;
    void startDocument() override;
    void doctypeDecl(const xercesc::DTDElementDecl& elemDecl, const XMLCh* const publicId, const XMLCh* const systemId,
                     const bool hasIntSubset, const bool hasExtSubset) override;
    void error(const unsigned int errCode, const XMLCh* const msgDomain,
               const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh* const errorText,
               const XMLCh* const systemId, const XMLCh* const publicId, const XMLFileLoc lineNum,
               const XMLFileLoc colNum) override;

private:
    [[noreturn]] void exceed(const std::string& message) const;

    Mode mode_;
    bool stopAtDocumentType_ = false;
    std::size_t depth_ = 0;
    bool documentBegun_ = false;
    bool faultSeen_ = false;
    xercesc::DOMNode* cutAtFault_ = nullptr;
    XmlDomEntitySizes entities_;
};

} // namespace corvane

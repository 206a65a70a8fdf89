#include "common/XmlDomBoundedParser.h"

#include "common/WString.h"
#include "common/XmlDomLimits.h"
#include "common/XmlDomMemory.h"

#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>

namespace corvane {

namespace {

namespace limits = xml_limits;

// Ends a survey; never leaves the parser.
struct SurveyDone {};

// Ends a parse without a survey at a document type declaration; never leaves
// the parser.
struct DocumentTypeFound {};

std::string utf8(const XMLCh* text)
{
    return text ? WString(std::u16string(text)).toUtf8() : std::string();
}

} // namespace

XmlDomBoundedParser::XmlDomBoundedParser(Mode mode) : DOMLSParserImpl(nullptr, &XmlDomMemory::instance()), mode_(mode)
{}

void XmlDomBoundedParser::exceed(const std::string& message) const
{
    XmlDomLimitExceeded limit{message};
    // Between parses the scanner's place is what an earlier parse left,
    // which may have been broken off: no place in this document.
    const xercesc::XMLScanner* scanner = getParseInProgress() ? getScanner() : nullptr;
    if (scanner) {
        if (const xercesc::Locator* where = scanner->getLocator()) {
            limit.line = where->getLineNumber();
            limit.column = where->getColumnNumber();
        }
    }
    throw limit;
}

void XmlDomBoundedParser::survey(const xercesc::DOMLSInput* input)
{
    try {
        parse(input);
    } catch (const SurveyDone&) {}
}

xercesc::DOMDocument* XmlDomBoundedParser::parseUndeclared(const xercesc::DOMLSInput* input, bool& declares)
{
    declares = false;
    entities_ = XmlDomEntitySizes();
    stopAtDocumentType_ = true;
    try {
        xercesc::DOMDocument* parsed = parse(input);
        stopAtDocumentType_ = false;
        return parsed;
    } catch (const DocumentTypeFound&) {
        stopAtDocumentType_ = false;
        declares = true;
        // The start of a document the parser would otherwise keep until the
        // next parse.
        if (xercesc::DOMDocument* started = adoptDocument()) started->release();
        return nullptr;
    } catch (...) {
        stopAtDocumentType_ = false;
        throw;
    }
}

xercesc::DOMDocument* XmlDomBoundedParser::parse(const xercesc::DOMLSInput* input)
{
    // What an earlier parse left (its nodes now another document's) is no
    // place in this one.
    documentBegun_ = false;
    faultSeen_ = false;
    cutAtFault_ = nullptr;
    return DOMLSParserImpl::parse(input);
}

std::size_t XmlDomBoundedParser::expansionsAllowed()
{
    if (entities_.empty()) return limits::kMaxEntityReferences;
    const auto largest = entities_.largest(limits::kMaxExpandedChars + 1);
    if (largest.characters > limits::kMaxExpandedChars) {
        exceed("entity '" + utf8(largest.name.c_str()) + "' expands to more than the limit of " +
               limits::kMaxExpandedText + " of text");
    }
    // Each expansion yields at most the largest entity's text.
    const std::size_t bySize = limits::kMaxExpandedChars / std::max<std::size_t>(1, largest.characters);
    return std::min(limits::kMaxEntityReferences, bySize);
}

void XmlDomBoundedParser::startDocument()
{
    depth_ = 0;
    DOMLSParserImpl::startDocument();
    documentBegun_ = true;
}

void XmlDomBoundedParser::doctypeDecl(const xercesc::DTDElementDecl& elemDecl, const XMLCh* const publicId,
                                      const XMLCh* const systemId, const bool hasIntSubset, const bool hasExtSubset)
{
    if (stopAtDocumentType_) throw DocumentTypeFound{};
    DOMLSParserImpl::doctypeDecl(elemDecl, publicId, systemId, hasIntSubset, hasExtSubset);
}

void XmlDomBoundedParser::startElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                       const XMLCh* const elemPrefix,
                                       const xercesc::RefVectorOf<xercesc::XMLAttr>& attrList,
                                       const XMLSize_t attrCount, const bool isEmpty, const bool isRoot)
{
    // The survey needs nothing past the document type declaration.
    if (mode_ == Mode::Survey) throw SurveyDone{};
    if (depth_ + 1 > limits::kMaxDepth) {
        exceed("elements nest deeper than the limit of " + std::to_string(limits::kMaxDepth));
    }
    if (attrCount > limits::kMaxAttributes) {
        exceed("element '" + utf8(elemDecl.getFullName()) + "' has more attributes than the limit of " +
               std::to_string(limits::kMaxAttributes));
    }
    // An empty element ends at once, without a call to endElement.
    if (!isEmpty) ++depth_;
    DOMLSParserImpl::startElement(elemDecl, urlId, elemPrefix, attrList, attrCount, isEmpty, isRoot);
}

void XmlDomBoundedParser::endElement(const xercesc::XMLElementDecl& elemDecl, const unsigned int urlId,
                                     const bool isRoot, const XMLCh* const elemPrefix)
{
    if (depth_ > 0) --depth_;
    DOMLSParserImpl::endElement(elemDecl, urlId, isRoot, elemPrefix);
}

void XmlDomBoundedParser::entityDecl(const xercesc::DTDEntityDecl& decl, const bool isPEDecl, const bool isIgnored)
{
    const std::u16string name = decl.getName() ? decl.getName() : u"";
    // A parameter entity is expanded within the declarations, where neither
    // its references nor their number can be seen.
    if (isPEDecl) exceed("parameter entity '" + utf8(name.c_str()) + "' is not accepted");
    if (!decl.isExternal()) {
        const std::u16string value = decl.getValue() ? std::u16string(decl.getValue(), decl.getValueLen()) : u"";
        if (mode_ == Mode::Survey) {
            entities_.declare(name, value);
        } else if (!entities_.isDeclared(name, value.size()) && !isIgnored) {
            exceed("entity '" + utf8(name.c_str()) + "' is declared after an entity reference, where its size " +
                   "cannot be checked");
        }
    }
    DOMLSParserImpl::entityDecl(decl, isPEDecl, isIgnored);
}

void XmlDomBoundedParser::error(const unsigned int errCode, const XMLCh* const msgDomain,
                                const xercesc::XMLErrorReporter::ErrTypes errType, const XMLCh* const errorText,
                                const XMLCh* const systemId, const XMLCh* const publicId, const XMLFileLoc lineNum,
                                const XMLFileLoc colNum)
{
    const bool expansionLimit = errCode == xercesc::XMLErrs::EntityExpansionLimitExceeded &&
                                xercesc::XMLString::equals(msgDomain, xercesc::XMLUni::fgXMLErrDomain);
    if (expansionLimit) {
        // The survey ends where the first expansion would begin.
        if (mode_ == Mode::Survey) throw SurveyDone{};
        exceed(std::string("entity references expand to more than the limit of ") + limits::kMaxExpandedText +
               " of text or " + std::to_string(limits::kMaxEntityReferences) + " references");
    }
    // The survey reports nothing: the parse proper does.
    if (mode_ == Mode::Survey) return;
    // The first fatal error ends the parse: the node being filled then, and
    // every one above it, never saw its end.
    if (errType == xercesc::XMLErrorReporter::ErrType_Fatal && !faultSeen_) {
        faultSeen_ = true;
        xercesc::DOMNode* open = documentBegun_ ? fCurrentParent : nullptr;
        if (open && (open->getNodeType() == xercesc::DOMNode::ELEMENT_NODE ||
                     open->getNodeType() == xercesc::DOMNode::ENTITY_REFERENCE_NODE))
            cutAtFault_ = open;
    }
    DOMLSParserImpl::error(errCode, msgDomain, errType, errorText, systemId, publicId, lineNum, colNum);
}

} // namespace corvane

#include "common/XmlDom.h"

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/NumberText.h"
#include "common/XStr.h"
#include "common/XmlDomBoundedParser.h"
#include "common/XmlDomInputSource.h"
#include "common/XmlDomLimits.h"

#include "qoma/files/RegularFile.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

namespace {

const char16_t kDefaultFeature[] = u"LS";
std::atomic<const char16_t*> implementationFeature{kDefaultFeature};

// Texts from the library arrive as 16-bit text; null reads as empty.
WString fromXml(const XMLCh* text)
{
    return text ? WString(std::u16string(text)) : WString();
}

// A text on its way into the library goes through the 8-bit form first.
class ToXml {
public:
    explicit ToXml(const WString& text) : utf8_(text.toUtf8()), xstr_(utf8_.c_str()) {}
    operator const XMLCh*() const { return xstr_.unicodeForm(); }

private:
    std::string utf8_;
    XStr xstr_;
};

WString joinSteps(const std::vector<WString>& steps, std::size_t count)
{
    WString path;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) path += u'/';
        path += steps[i];
    }
    return path;
}

// The steps of a path as WString::split gives them (an empty last one
// dropped), without copies.
std::vector<std::u16string_view> stepsOf(std::u16string_view path)
{
    std::vector<std::u16string_view> steps;
    std::size_t start = 0;
    for (std::size_t slash = path.find(u'/'); slash != std::u16string_view::npos; slash = path.find(u'/', start)) {
        steps.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (start < path.size()) steps.push_back(path.substr(start));
    return steps;
}

std::filesystem::path folderOf(const WString& file)
{
    std::filesystem::path path(file.toUtf8());
    if (path.empty()) return {};
    path = std::filesystem::absolute(path);
    return path.parent_path();
}

// The texts of the element's text and CDATA descendants, in document order,
// as the library's getTextContent joins them, but walked without recursion.
WString textOf(const xercesc::DOMNode* element)
{
    std::u16string text;
    const xercesc::DOMNode* node = element->getFirstChild();
    while (node) {
        const auto type = node->getNodeType();
        if (type == xercesc::DOMNode::TEXT_NODE || type == xercesc::DOMNode::CDATA_SECTION_NODE) {
            if (const XMLCh* value = node->getNodeValue()) text += value;
        }
        const bool container =
            type == xercesc::DOMNode::ELEMENT_NODE || type == xercesc::DOMNode::ENTITY_REFERENCE_NODE;
        const bool descend = container && node->getFirstChild();
        if (descend) {
            node = node->getFirstChild();
            continue;
        }
        while (node && node != element && !node->getNextSibling()) node = node->getParentNode();
        node = (node && node != element) ? node->getNextSibling() : nullptr;
    }
    return WString(text);
}

} // namespace

void XmlDom::setImplementationFeatureForTesting(const char16_t* feature)
{
    implementationFeature.store(feature ? feature : kDefaultFeature);
}

XmlDom::XmlDom(const WString& fileName, const WString& schemaLocation)
    : fileName_(fileName), schemaLocation_(schemaLocation)
{
    securityManager_.setEntityExpansionLimit(kEntityExpansionLimit);
    CORVANE_TRACE("Constructor(" + fileName_ + "," + schemaLocation_ + ")");
    ErrorHandler& errors = ErrorHandler::getInstance();
    for (int32_t code = kSaxException; code <= kWriteFailed; ++code) errors.registerErrorCode(code);

    // Given to the resolver by the first parse, which looks them up.
    if (!fileName_.empty()) allowedFolders_.push_back(folderOf(fileName_));
    if (!schemaLocation_.empty()) allowedFolders_.push_back(folderOf(schemaLocation_));

    implementation_ = xercesc::DOMImplementationRegistry::getDOMImplementation(implementationFeature.load());
    if (!implementation_) {
        lastErrorCode_ = kNoImplementation;
        CORVANE_TRACE_LINE(TraceError, "getDOMImplementation failed...");
        return;
    }
    // The parser is made by the first parse: many documents are only written.
    try {
        writer_ = implementation_->createLSSerializer();
    } catch (const xercesc::DOMException& e) {
        writer_ = nullptr;
        recordException(kDomException, "DOMException: ", e.getMessage());
    }
}

XmlDom::~XmlDom()
{
    CORVANE_TRACE("Destructor");
    releaseDocument();
    if (parser_) parser_->release();
    if (writer_) writer_->release();
}

void XmlDom::releaseDocument()
{
    if (document_) document_->release();
    document_ = nullptr;
    unfinished_.clear();
}

void XmlDom::recordException(int32_t code, const WString& prefix, const XMLCh* message)
{
    lastErrorCode_ = code;
    lastErrorText_ = prefix + fromXml(message);
    CORVANE_TRACE_LINE(TraceError, lastErrorText_);
}

bool XmlDom::parseFile(bool validate)
{
    CORVANE_TRACE("parseFile(" + fileName_ + "," + schemaLocation_ + ")");
    if (lastErrorCode_ != 0 || !implementation_) return false;
    // The whole file is read first, within its size limit (beyond it, memory
    // runs out: a crash), and only if it is a regular file: a device or FIFO
    // in its place would hang the parse (a hang only a kill ends).
    std::string bytes, reason;
    if (!XmlDomInputSource::readFile(fileName_.toUtf8(), bytes, reason)) {
        recordFault(kFatalError, WString::fromUtf8(reason), 0, 0);
        return false;
    }
    if (!foldersGiven_) {
        resolver_.setAllowedFolders(std::move(allowedFolders_));
        foldersGiven_ = true;
    }
    try {
        if (!parser_) parser_ = new XmlDomBoundedParser(XmlDomBoundedParser::Mode::Build);
    } catch (const xercesc::DOMException& e) {
        recordException(kDomException, "DOMException: ", e.getMessage());
        return false;
    }
    try {
        xercesc::DOMConfiguration* config = parser_->getDomConfig();
        if (!schemaLocation_.empty()) {
            config->setParameter(xercesc::XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation,
                                 static_cast<const XMLCh*>(ToXml(schemaLocation_)));
        }
        if (validate) {
            for (const XMLCh* feature :
                 {xercesc::XMLUni::fgDOMNamespaces, xercesc::XMLUni::fgDOMValidate, xercesc::XMLUni::fgXercesSchema,
                  xercesc::XMLUni::fgXercesSchemaFullChecking}) {
                if (config->canSetParameter(feature, true)) config->setParameter(feature, true);
            }
        }
        // External resources only from our own folders, and bounded entity
        // expansion, whatever the document asks for (unsafe input otherwise:
        // a file read from anywhere, an expansion that exhausts memory).
        config->setParameter(xercesc::XMLUni::fgXercesSecurityManager, &securityManager_);
        config->setParameter(xercesc::XMLUni::fgDOMResourceResolver,
                             static_cast<xercesc::DOMLSResourceResolver*>(&resolver_));
        config->setParameter(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        // The document stays with this object, not with the parser.
        config->setParameter(xercesc::XMLUni::fgXercesUserAdoptsDOMDocument, true);
        config->setParameter(xercesc::XMLUni::fgDOMErrorHandler, static_cast<xercesc::DOMErrorHandler*>(this));

        // Without a document type declaration nothing is declared and the
        // document is read at once; with one, the parse stops there, and the
        // document is surveyed and read again. What the stopped parse
        // reported, the next one reports again.
        const WString reportedBefore = lastErrorText_;
        bool declares = false;
        xercesc::DOMDocument* parsed = nullptr;
        {
            securityManager_.setEntityExpansionLimit(kEntityExpansionLimit); // nothing declared
            xercesc::Wrapper4InputSource input(new XmlDomInputSource(fileName_.units(), bytes), true);
            parsed = parser_->parseUndeclared(&input, declares);
        }
        if (declares) {
            lastErrorCode_ = 0;
            lastErrorText_ = reportedBefore;
            surveyEntities(bytes);
            securityManager_.setEntityExpansionLimit(parser_->expansionsAllowed());
            xercesc::Wrapper4InputSource input(new XmlDomInputSource(fileName_.units(), std::move(bytes)), true);
            parsed = parser_->parse(&input);
        }
        // A document with a fatal error stays as far as it was read: a
        // dictionary serves what came before the fault. A document that is
        // written back must not be taken so (all that follows the fault would
        // be lost); its owner drops it whole (see ComponentEnvironment).
        releaseDocument();
        document_ = parsed;
        xercesc::DOMNode* cut = parser_->cutAtFault();
        if (document_ && cut && cut->getOwnerDocument() == document_) dropUnfinished(cut);
    } catch (const XmlDomLimitExceeded& limit) {
        // Nothing of a document beyond a limit is kept.
        recordFault(kFatalError, WString::fromUtf8(limit.message), limit.line, limit.column);
        return false;
    } catch (const xercesc::SAXException& e) {
        recordException(kSaxException, "SAXException: ", e.getMessage());
        return false;
    } catch (const xercesc::XMLException& e) {
        recordException(kXmlException, "XMLException: ", e.getMessage());
        return false;
    } catch (const xercesc::DOMException& e) {
        recordException(kDomException, "DOMException: ", e.getMessage());
        return false;
    }
    return lastErrorCode_ == 0;
}

void XmlDom::dropUnfinished(xercesc::DOMNode* innermost)
{
    // Plainly wrong result otherwise: an element whose end tag was never read
    // would serve the text cut at the fault ("At the fa", or nothing at all
    // when the fault came right after its text) as its whole text. Each
    // unfinished node loses its own text; one that then holds no element is
    // dropped, one that holds elements completed before the fault stays as
    // their frame and is never found itself.
    for (xercesc::DOMNode* node = innermost; node && node != document_;) {
        xercesc::DOMNode* parent = node->getParentNode();
        bool holdsElements = false;
        for (xercesc::DOMNode* child = node->getFirstChild(); child;) {
            xercesc::DOMNode* next = child->getNextSibling();
            if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE)
                holdsElements = true;
            else
                node->removeChild(child); // freed with the document
            child = next;
        }
        if (!holdsElements && parent)
            parent->removeChild(node);
        else
            unfinished_.insert(node);
        node = parent;
    }
}

void XmlDom::surveyEntities(const std::string& bytes)
{
    // The survey expands no entity at all, and reads no external resource.
    xercesc::SecurityManager noExpansion;
    noExpansion.setEntityExpansionLimit(0);
    XmlDomBoundedParser survey(XmlDomBoundedParser::Mode::Survey);
    xercesc::DOMConfiguration* config = survey.getDomConfig();
    config->setParameter(xercesc::XMLUni::fgXercesSecurityManager, &noExpansion);
    config->setParameter(xercesc::XMLUni::fgDOMResourceResolver,
                         static_cast<xercesc::DOMLSResourceResolver*>(&resolver_));
    config->setParameter(xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    xercesc::Wrapper4InputSource input(new XmlDomInputSource(fileName_.units(), bytes), true);
    survey.survey(&input);
    parser_->entities() = survey.entities();
}

void XmlDom::recordFault(int32_t code, const WString& message, unsigned long long line, unsigned long long column)
{
    lastErrorCode_ = code;
    lastErrorText_ += "'" + fileName_ + "'";
    if (line > 0) {
        lastErrorText_ += ",line " + toStringUnsigned(static_cast<uint32_t>(line)) + ",char " +
                          toStringUnsigned(static_cast<uint32_t>(column));
    }
    lastErrorText_ += ",'" + message + "'";
    CORVANE_TRACE_LINE(TraceFatal, lastErrorText_);
}

bool XmlDom::isAccepted(const xercesc::DOMElement* element, const WString& selector) const
{
    if (selector.empty()) return true;
    const std::vector<WString> pieces = selector.split(u'=');
    if (pieces.size() != 2) return false;
    const xercesc::DOMAttr* attribute = element->getAttributeNode(pieces[0].c_str());
    if (!attribute) return false;
    return fromXml(attribute->getValue()) == pieces[1];
}

xercesc::DOMElement* XmlDom::findElement(const WString& path, const WString& selector)
{
    CORVANE_TRACE("findElement(" + path + "," + selector + ")");
    if (path.empty() || !document_) return nullptr;
    const std::vector<std::u16string_view> steps = stepsOf(path.units());
    const std::size_t n = steps.size();
    if (n < 2) return nullptr;
    // The last step names the element as the library's search by tag name
    // takes it, through the 8-bit form ("*" takes any); plain ASCII comes
    // through that unchanged. The earlier steps must name ancestors of it,
    // in their order, any nodes between them.
    const std::u16string_view lastStep = steps[n - 1];
    const bool ascii = std::all_of(lastStep.begin(), lastStep.end(), [](char16_t c) { return c > 0 && c < 0x80; });
    std::optional<ToXml> converted;
    if (!ascii) converted.emplace(WString(std::u16string(lastStep)));
    const std::u16string_view last = ascii ? lastStep : std::u16string_view(static_cast<const XMLCh*>(*converted));
    const bool anyName = last == u"*";
    const auto nameOf = [](const xercesc::DOMNode* node) {
        const XMLCh* name = node->getNodeName();
        return std::u16string_view(name ? name : u"");
    };
    const std::size_t needed = n - 1;
    const auto stepsMatched = [&](const xercesc::DOMNode* node, std::size_t above) {
        const bool next = above < needed && nameOf(node) == steps[above];
        return above + (next ? 1 : 0);
    };
    // One walk in document order. For each node on the way down, how many of
    // the earlier steps it and its ancestors match, taken greedily from the
    // top (as many as any choice of ancestors would match). The way down is
    // kept, so the walk climbs back without asking nodes for their parents.
    struct Above {
        xercesc::DOMNode* node;
        std::size_t matched;
    };
    std::vector<Above> way{{document_, stepsMatched(document_, 0)}};
    xercesc::DOMNode* node = document_->getFirstChild();
    while (node) {
        const std::size_t above = way.back().matched;
        if (above == needed && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
            (anyName || nameOf(node) == last) && (unfinished_.empty() || !unfinished_.count(node))) {
            auto* candidate = static_cast<xercesc::DOMElement*>(node);
            if (isAccepted(candidate, selector)) return candidate;
        }
        if (xercesc::DOMNode* child = node->getFirstChild()) {
            way.push_back({node, stepsMatched(node, above)});
            node = child;
            continue;
        }
        xercesc::DOMNode* next = node->getNextSibling();
        while (!next && way.size() > 1) {
            next = way.back().node->getNextSibling();
            way.pop_back();
        }
        node = next;
    }
    return nullptr;
}

bool XmlDom::readValue(const WString& path, const WString& selector, WString& value)
{
    CORVANE_TRACE("readValue(" + path + "," + selector + ")");
    const xercesc::DOMElement* element = findElement(path, selector);
    if (!element) {
        value = WString();
        CORVANE_TRACE_LINE(TraceWarn,
                           "Value '" + path + "' with attribute '" + selector + "' not found in '" + fileName_ + "'");
        return false;
    }
    value = textOf(element);
    value.trim();
    return true;
}

bool XmlDom::writeValue(const WString& path, const WString& value)
{
    CORVANE_TRACE("writeValue");
    CORVANE_TRACE(path + " , " + value);
    if (xercesc::DOMElement* existing = findElement(path, WString())) {
        existing->setTextContent(ToXml(value));
        return true;
    }
    const std::vector<WString> steps = path.split(u'/');
    const std::size_t n = steps.size();
    // A one-step path names only the root, which is never found; and without
    // an implementation no document can be made.
    if (n < 2 || !implementation_) return false;

    if (!document_ || !document_->getDocumentElement()) newDocument(steps[0]);
    if (!document_) return false;

    // The deepest prefix of the path that exists already.
    xercesc::DOMElement* parent = nullptr;
    std::size_t next = 2;
    for (; next <= n; ++next) {
        xercesc::DOMElement* prefix = findElement(joinSteps(steps, next), WString());
        if (!prefix) break;
        parent = prefix;
    }
    // The root stands for the first step; its name is not compared.
    if (!parent) parent = document_->getDocumentElement();
    for (std::size_t i = next; i <= n; ++i) {
        xercesc::DOMElement* child = document_->createElement(ToXml(steps[i - 1]));
        parent->appendChild(child);
        parent = child;
    }
    parent->setTextContent(ToXml(value));
    return true;
}

void XmlDom::newDocument(const WString& rootName)
{
    if (!implementation_) return;
    xercesc::DOMDocument* created = implementation_->createDocument(nullptr, ToXml(rootName), nullptr);
    releaseDocument();
    document_ = created;
    if (!schemaLocation_.empty()) {
        xercesc::DOMElement* root = document_->getDocumentElement();
        root->setAttribute(ToXml(WString("xmlns:xsi")), xercesc::SchemaSymbols::fgURI_XSI);
        root->setAttribute(ToXml(WString("xsi:noNamespaceSchemaLocation")), ToXml(WString("LastSettings.xsd")));
    }
}

bool XmlDom::updateFile()
{
    CORVANE_TRACE("updateFile");
    lastErrorCode_ = 0;
    if (fileName_.empty()) {
        lastErrorCode_ = kUpdateNoFileName;
        return false;
    }
    if (!implementation_ || !writer_) {
        lastErrorCode_ = kUpdateNoImplementation;
        return false;
    }
    if (!document_) {
        CORVANE_TRACE_LINE(TraceError, "updateFile: no document to write to '" + fileName_ + "'");
        return false;
    }
    return writeDocument();
}

bool XmlDom::writeDocument()
{
    xercesc::DOMConfiguration* config = writer_->getDomConfig();
    config->setParameter(xercesc::XMLUni::fgDOMErrorHandler, static_cast<xercesc::DOMErrorHandler*>(this));
    if (config->canSetParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true)) {
        config->setParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
    }
    // The document is serialised in memory first; the file is touched only
    // when that worked, and then replaced as a whole: a write that fails
    // half-way would otherwise leave a cut file (lost data), and the
    // library's exception for a file it cannot open would end the process
    // from a COM call (a crash).
    xercesc::MemBufFormatTarget target;
    std::unique_ptr<xercesc::DOMLSOutput, void (*)(xercesc::DOMLSOutput*)> output(
        static_cast<xercesc::DOMImplementationLS*>(implementation_)->createLSOutput(),
        [](xercesc::DOMLSOutput* o) { o->release(); });
    output->setByteStream(&target);
    bool written = false;
    try {
        written = writer_->write(document_, output.get());
    } catch (const xercesc::XMLException& e) {
        recordException(kXmlException, "XMLException: ", e.getMessage());
        return false;
    } catch (const xercesc::DOMException& e) {
        recordException(kDomException, "DOMException: ", e.getMessage());
        return false;
    }
    if (!written || lastErrorCode_ != 0) {
        if (lastErrorCode_ == 0) lastErrorCode_ = kFatalError;
        return false;
    }
    std::string reason;
    const std::string_view bytes(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    if (!qoma::files::replaceRegularFile(fileName_.toUtf8(), bytes, 0666, reason)) {
        // No fault of the document: the disk refused it. The code and reason
        // reach the caller, so settings that could not be saved are not lost
        // without a word (lost data).
        lastErrorCode_ = kWriteFailed;
        lastErrorText_ = WString("Disk error: ") + WString::fromUtf8(reason);
        CORVANE_TRACE_LINE(TraceError, lastErrorText_);
        return false;
    }
    return true;
}

bool XmlDom::handleError(const xercesc::DOMError& error)
{
    CORVANE_TRACE("handleError");
    const xercesc::DOMLocator* location = error.getLocation();
    const WString uri = location ? fromXml(location->getURI()) : WString();
    const auto line = location ? static_cast<uint32_t>(location->getLineNumber()) : 0u;
    const auto column = location ? static_cast<uint32_t>(location->getColumnNumber()) : 0u;
    lastErrorText_ += "'" + uri + "'" + ",line " + toStringUnsigned(line) + ",char " + toStringUnsigned(column) + ",'" +
                      fromXml(error.getMessage()) + "'";
    switch (error.getSeverity()) {
        case xercesc::DOMError::DOM_SEVERITY_WARNING:
            CORVANE_TRACE_LINE(TraceWarn, lastErrorText_);
            lastErrorCode_ = kWarning;
            break;
        case xercesc::DOMError::DOM_SEVERITY_ERROR:
            CORVANE_TRACE_LINE(TraceError, lastErrorText_);
            lastErrorCode_ = kError;
            break;
        default:
            CORVANE_TRACE_LINE(TraceFatal, lastErrorText_);
            lastErrorCode_ = kFatalError;
            break;
    }
    return true;
}

} // namespace corvane

#pragma once
// One XML file: parsed into a document tree (optionally validated against
// XML schemas), elements found by a slash-separated path with an optional
// "attribute=value" selector, element texts read and written, and the whole
// document written back to the file.
//
// Paths: "A/B/C" names an element C whose ancestors include a B and, above
// that, an A; other elements may lie between them and A need not be the root.
// A path of one step never finds anything.
//
// Not locked: one thread at a time; owners serialise access.

#include "common/WString.h"
#include "common/XmlDomLibrary.h"
#include "common/XmlDomLimits.h"
#include "common/XmlDomResourceResolver.h"

#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <cstdint>
#include <filesystem>
#include <unordered_set>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMImplementation;
class DOMLSSerializer;
class DOMDocument;
class DOMElement;
class DOMNode;
class DOMError;
XERCES_CPP_NAMESPACE_END

namespace corvane {

class XmlDomBoundedParser;

class XmlDom : public xercesc::DOMErrorHandler {
public:
    // Error numbers, registered with the error handler by every constructor.
    static constexpr int32_t kSaxException = 0x901;
    static constexpr int32_t kXmlException = 0x902;
    static constexpr int32_t kDomException = 0x903;
    static constexpr int32_t kNoImplementation = 0x904;
    static constexpr int32_t kFatalError = 0x905;
    static constexpr int32_t kError = 0x906;
    static constexpr int32_t kWarning = 0x907;
    static constexpr int32_t kUpdateNoImplementation = 0x908;
    static constexpr int32_t kUpdateNoFileName = 0x909;
    // The file could not be written (a full disk, no permission): the
    // system's reason is the error text.
    static constexpr int32_t kWriteFailed = 0x90A;

    // Entity references a parse may expand before it is stopped (see
    // XmlDomLimits.h for this and the other bounds of a parse).
    static constexpr unsigned kEntityExpansionLimit = xml_limits::kMaxEntityReferences;

    // The schema location is a schema without target namespace used for
    // documents that name none; it may be empty. The file is not read yet.
    XmlDom(const WString& fileName, const WString& schemaLocation);
    ~XmlDom() override;
    XmlDom(const XmlDom&) = delete;
    XmlDom& operator=(const XmlDom&) = delete;

    // Parses the file; true when the parse ran and no fault was recorded.
    // Once any fault is recorded (a warning too) the object does not parse
    // again until updateFile clears the fault. After warnings, errors and a
    // fatal error (a file that is not well-formed) the tree that was read
    // stays, up to the fault; of an element whose end tag the fault left
    // unread nothing is found: it is dropped with its text, or kept (without
    // its text) only as the frame of the elements completed inside it before
    // the fault, which are found. A file that is missing or cannot be read, or a
    // document beyond a limit of XmlDomLimits.h (whose text names the limit),
    // keeps nothing of the file: the document stays as it was before the
    // parse. A caller that writes the document back takes it only when the
    // parse succeeded.
    bool parseFile(bool validate);

    // The first element, in document order, that the path and selector
    // accept; null when there is none.
    xercesc::DOMElement* findElement(const WString& path, const WString& selector);

    // The trimmed text content of the element found; false (and an empty
    // value) when there is none.
    bool readValue(const WString& path, const WString& selector, WString& value);

    // Sets the text of the element at the path, creating it and its missing
    // ancestors (and the document when there is none). False when the path
    // has fewer than two steps or there is no DOM implementation. Throws the
    // library's DOM exception when a step is no valid element name.
    bool writeValue(const WString& path, const WString& value);

    // Writes the document, pretty-printed, to the file. The file is replaced
    // as a whole, so a failed write leaves the old file intact; through a
    // symbolic link the file it names is replaced, keeping its mode. False
    // when there is no file name, implementation or document, the path is no
    // regular file or is read-only, or the write failed.
    bool updateFile();

    // Replaces the document by an empty one with this root element.
    void newDocument(const WString& rootName);

    // The library's fault reports during a parse or a write.
    bool handleError(const xercesc::DOMError& error) override;

    const WString& getFileName() const { return fileName_; }
    const WString& getSchemaLocation() const { return schemaLocation_; }
    int32_t getLastErrorCode() const { return lastErrorCode_; }
    const WString& getLastErrorText() const { return lastErrorText_; }
    bool hasDocument() const { return document_ != nullptr; }

    // Test seam: the DOM implementation feature asked for ("LS" unless
    // changed), so tests can meet a library without a usable implementation.
    static void setImplementationFeatureForTesting(const char16_t* feature);

private:
    void releaseDocument();
    // After a fatal error: the nodes from the innermost one whose end was
    // never read up to the root (see parseFile).
    void dropUnfinished(xercesc::DOMNode* innermost);
    void recordException(int32_t code, const WString& prefix, const XMLCh* message);
    // Appends "'<file>'[,line L,char C],'<message>'" as the library's reports read.
    void recordFault(int32_t code, const WString& message, unsigned long long line, unsigned long long column);
    void surveyEntities(const std::string& bytes);
    bool isAccepted(const xercesc::DOMElement* element, const WString& selector) const;
    bool writeDocument();

    XmlDomLibraryUse library_;
    WString fileName_;
    WString schemaLocation_;
    int32_t lastErrorCode_ = 0;
    WString lastErrorText_;
    xercesc::DOMImplementation* implementation_ = nullptr;
    XmlDomBoundedParser* parser_ = nullptr;
    xercesc::DOMDocument* document_ = nullptr; // owned: the parser hands it over
    // Elements of document_ whose end tag a fatal error left unread, kept as
    // frames of completed ones: never found.
    std::unordered_set<const xercesc::DOMNode*> unfinished_;
    xercesc::DOMLSSerializer* writer_ = nullptr;
    xercesc::SecurityManager securityManager_;
    XmlDomResourceResolver resolver_;
    std::vector<std::filesystem::path> allowedFolders_; // the document's and the schema's
    bool foldersGiven_ = false;
};

} // namespace corvane

// Loading an error dictionary: an XML file whose elements "Label" below an
// element "Dictionary" carry the id text of an error number ("0x0801") in
// their attribute "id" and its text as their content.

#include "common/Dbg.h"
#include "common/ErrorHandler.h"
#include "common/XmlDom.h"

#include <memory>

namespace corvane {

namespace {

class XmlErrorDictionary : public ErrorDictionary {
public:
    explicit XmlErrorDictionary(std::shared_ptr<XmlDom> document) : document_(std::move(document)) {}

    // Runs under the error handler's lock, which is the only way to the document.
    bool lookup(const WString& idText, WString& text) override
    {
        return document_->readValue("Dictionary/Label", "id=" + idText, text);
    }

private:
    std::shared_ptr<XmlDom> document_;
};

} // namespace

bool ErrorHandler::loadErrorFile(const WString& path)
{
    // The trace comes first, outside the lock: it may build the debug
    // manager, whose construction registers codes here from its own thread.
    CORVANE_TRACE("loadErrorFile(" + path + ")");
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    setDictionaryFileName(path);
    // Its construction registers the document's own codes, which are still
    // looked up in the previous dictionary, under the new file name.
    auto document = std::make_shared<XmlDom>(path, WString());
    // The new document is complete before anyone can look texts up in it;
    // the previous one is freed under the lock, when no reader can hold it.
    const bool parsed = document->parseFile(true);
    if (path.empty()) {
        setDictionary(nullptr);
    } else {
        // Installed even when the parse failed: what was read still serves lookups.
        setDictionary(std::make_shared<XmlErrorDictionary>(std::move(document)));
    }
    if (!parsed) return false;
    refreshPlaceholders();
    return true;
}

} // namespace corvane

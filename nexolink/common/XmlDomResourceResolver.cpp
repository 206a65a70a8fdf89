/*
 * Decides which files a document may pull in and hands their content to the parser.
 * resolveResource turns down DTD requests, lets resolvePath map the system id to a file directly
 * inside an allowed folder, reads it and wraps the bytes; each refusal is traced and returns null.
 * setAllowedFolders has to come first: with no folders every id is refused, and the first folder
 * is the base for relative names.
 */
#include "common/XmlDomResourceResolver.h"

#include "common/Dbg.h"
#include "common/WString.h"
#include "common/XmlDomInputSource.h"

#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cctype>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// True when the text starts with a URL scheme such as "http:".
bool hasUrlScheme(const std::string& text)
{
    std::size_t i = 0;
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    while (i < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    return i < text.size() && text[i] == ':';
}

} // namespace

void XmlDomResourceResolver::setAllowedFolders(std::vector<fs::path> folders)
{
    folders_.clear();
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        // A folder given twice (a schema beside its document) is looked up once.
        if (std::find(folders.begin(), it, *it) != it) continue;
        const std::filesystem::path& folder = *it;
        std::error_code error;
        // Stored with links and ".." resolved, because resolvePath compares against paths in that
        // same form.
        fs::path canonical = fs::weakly_canonical(fs::absolute(folder, error), error);
        // A folder that cannot be resolved is left out, so nothing in it will match.
        if (!error) folders_.push_back(canonical);
    }
}

fs::path XmlDomResourceResolver::resolvePath(const std::u16string& systemId) const
{
    if (folders_.empty() || systemId.empty()) return {};
    std::string text = WString(systemId).toUtf8();
    const std::string fileScheme = "file://";
    if (text.compare(0, fileScheme.size(), fileScheme) == 0) {
        text.erase(0, fileScheme.size());
    } else if (hasUrlScheme(text)) {
        return {};
    }
    // An embedded NUL would end the name early in system calls, so the file opened would differ
    // from the path checked here.
    if (text.empty() || text.find('\0') != std::string::npos) return {};

    fs::path candidate(text);
    // A relative name is taken from the document's own folder, never from the
    // current directory.
    if (candidate.is_relative()) candidate = folders_.front() / candidate;
    std::error_code error;
    // Resolving comes before the folder test: with "/srv/doc" allowed, "../b.xsd" becomes
    // "/srv/b.xsd", whose parent does not match. A link is likewise judged by its target.
    fs::path canonical = fs::weakly_canonical(candidate, error);
    // weakly_canonical accepts names that do not exist, so existence is tested here; folders and
    // devices drop out as well.
    if (error || !fs::is_regular_file(canonical, error) || error) return {};
    for (const auto& folder : folders_) {
        // The parent must equal the folder itself, so "sub/c.xsd" in a subfolder is refused.
        if (canonical.parent_path() == folder) return canonical;
    }
    return {};
}

xercesc::DOMLSInput* XmlDomResourceResolver::resolveResource(const XMLCh* resourceType, const XMLCh* /*namespaceUri*/,
                                                             const XMLCh* /*publicId*/, const XMLCh* systemId,
                                                             const XMLCh* /*baseURI*/)
{
    // A null id becomes an empty one, which resolvePath refuses; building a string from null would
    // be undefined.
    const std::u16string id = systemId ? std::u16string(systemId) : std::u16string();
    // External document type declarations and entities would be read again
    // for every reference, beyond any bound the document's own size gives.
    if (resourceType && xercesc::XMLString::equals(resourceType, xercesc::XMLUni::fgDOMDTDType)) {
        CORVANE_TRACE_LINE(TraceWarn, WString("Refused to resolve '") + WString(id) +
                                          "': external declarations and entities are not read");
        return nullptr;
    }
    const fs::path resolved = resolvePath(id);
    if (resolved.empty()) {
        CORVANE_TRACE_LINE(TraceWarn, WString("Refused to resolve '") + WString(id) +
                                          "': only files of the document's own folder are read");
        return nullptr;
    }
    const std::string utf8 = resolved.string();
    std::string bytes, reason;
    if (!XmlDomInputSource::readFile(utf8, bytes, reason)) {
        CORVANE_TRACE_LINE(TraceWarn,
                           WString("Refused to resolve '") + WString(id) + "': " + WString::fromUtf8(reason));
        return nullptr;
    }
    auto* source = new XmlDomInputSource(WString::fromUtf8(utf8).units(), std::move(bytes));
    // The flag true makes the wrapper own the source and delete it; the wrapper itself passes to
    // the parser.
    return new xercesc::Wrapper4InputSource(source, true);
}

} // namespace corvane

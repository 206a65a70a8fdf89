#include "com/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "com/Bstr.h"
#include "com/ErrorInfo.h"
#include "qoma/files/ConfigFolder.h"
#include "qoma/files/RegularFile.h"

namespace qoma::com {

namespace {

std::string fold(std::string_view text)
{
    std::string out(text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A name starting with ';' would be read back as a comment line.
bool validName(std::string_view text)
{
    return !text.empty() && text.front() != ';' && text.find_first_of("\r\n[]=") == std::string_view::npos &&
           trim(text) == text;
}

bool validKeyPath(std::string_view text)
{
    return !text.empty() && text.find_first_of("\r\n[]") == std::string_view::npos && trim(text) == text;
}

bool validValue(std::string_view text)
{
    return text.find_first_of("\r\n") == std::string_view::npos;
}

// Creates every missing folder of path's parent, private to the user.
bool makeParentFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// An exclusive lock on a file beside the registration file, removed again
// when released. The holder unlinks it before it lets go, so a process that
// waited on the unlinked file sees that the name now means another file (or
// none) and locks afresh: two holders never overlap.
class FileLock {
public:
    explicit FileLock(std::string path) : path_(std::move(path))
    {
        for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
            const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) return;
            struct stat held {}, named {};
            if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                fd_ = fd;
            else
                ::close(fd);
        }
    }
    ~FileLock()
    {
        if (fd_ < 0) return;
        ::unlink(path_.c_str());
        ::close(fd_); // closing releases the lock
    }
    bool held() const { return fd_ >= 0; }

private:
    // Each retry follows another holder's whole update; this many in a row
    // means something else keeps replacing the file.
    static constexpr int kAttempts = 100;
    std::string path_;
    int fd_ = -1;
};

} // namespace

std::optional<RegistryData> RegistryData::parse(std::string_view text, std::string* error)
{
    RegistryData data;
    std::string current;
    bool inSection = false;
    std::vector<std::string> pending; // comment lines not yet placed
    const auto place = [&](Anchor anchor) {
        if (pending.empty()) return;
        auto& lines = data.comments_[std::move(anchor)];
        lines.insert(lines.end(), pending.begin(), pending.end());
        pending.clear();
    };
    std::size_t lineNumber = 0;
    const auto fail = [&](const std::string& reason) -> std::optional<RegistryData> {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const std::string_view line = trim(raw);
        if (line.empty()) continue;
        if (line.front() == ';') {
            pending.emplace_back(line);
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') return fail("unterminated section name");
            const std::string_view path = trim(line.substr(1, line.size() - 2));
            if (!validKeyPath(path)) return fail("invalid key path");
            // Comments above the first section head the file.
            place(inSection ? Anchor{fold(path), ""} : Anchor{});
            current = std::string(path);
            data.createKey(current);
            inSection = true;
            continue;
        }
        const auto equals = raw.find('=');
        if (!inSection) return fail("value outside a section");
        if (equals == std::string_view::npos) return fail("line without '='");
        const std::string_view name = trim(raw.substr(0, equals));
        if (!validName(name)) return fail("invalid value name");
        // A carriage return inside a value cannot be written back; a line that
        // would be dropped makes the whole file malformed instead.
        if (!data.setValue(current, name, raw.substr(equals + 1))) return fail("value holds a carriage return");
        place({fold(current), fold(name)});
    }
    data.trailingComments_ = std::move(pending);
    return data;
}

std::string RegistryData::serialize() const
{
    std::string out;
    auto comment = comments_.begin();
    // The comments that stood before this line or before lines now gone
    // that sorted ahead of it.
    const auto commentsUpTo = [&](const Anchor& line) {
        for (; comment != comments_.end() && comment->first <= line; ++comment)
            for (const auto& text : comment->second) out += text + "\n";
    };
    for (const auto& [folded, key] : keys_) {
        commentsUpTo({folded, ""});
        out += "[" + key.path + "]\n";
        for (const auto& [foldedName, entry] : key.values) {
            commentsUpTo({folded, foldedName});
            out += entry.first + "=" + entry.second + "\n";
        }
    }
    for (; comment != comments_.end(); ++comment)
        for (const auto& text : comment->second) out += text + "\n";
    for (const auto& text : trailingComments_) out += text + "\n";
    return out;
}

void RegistryData::createKey(std::string_view path)
{
    auto& key = keys_[fold(path)];
    if (key.path.empty()) key.path = std::string(path);
}

bool RegistryData::setValue(std::string_view path, std::string_view name, std::string_view value)
{
    if (!validKeyPath(path) || !validName(name) || !validValue(value)) return false;
    createKey(path);
    keys_[fold(path)].values[fold(name)] = {std::string(name), std::string(value)};
    return true;
}

void RegistryData::removeTree(std::string_view path)
{
    const std::string folded = fold(path);
    const std::string prefix = folded + "\\";
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it->first == folded || it->first.starts_with(prefix))
            it = keys_.erase(it);
        else
            ++it;
    }
}

bool RegistryData::hasKey(std::string_view path) const
{
    return keys_.count(fold(path)) != 0;
}

bool RegistryData::hasSubkeys(std::string_view path) const
{
    const std::string prefix = fold(path) + "\\";
    for (const auto& [folded, key] : keys_)
        if (folded.starts_with(prefix)) return true;
    return false;
}

std::optional<std::string> RegistryData::value(std::string_view path, std::string_view name) const
{
    const auto key = keys_.find(fold(path));
    if (key == keys_.end()) return std::nullopt;
    const auto entry = key->second.values.find(fold(name));
    if (entry == key->second.values.end()) return std::nullopt;
    return entry->second.second;
}

std::string registryPath(std::string* reason)
{
    if (const char* set = std::getenv("QOMA_COM_REGISTRY"); set != nullptr && *set != '\0') {
        if (set[0] == '/') return set;
        if (reason)
            *reason = std::string("QOMA_COM_REGISTRY is not an absolute path ('") + set +
                      "'); a relative one would name another file in every folder";
        return {};
    }
    const auto config = files::userConfigFolder(reason);
    return config ? (*config / "QOMA" / "com-registry.ini").string() : std::string();
}

namespace {

// The registration file is small; anything larger is not one of ours.
constexpr std::size_t kMaxRegistryBytes = 1 << 20;

// Fails with the code and leaves the reason, which names the file, as the
// thread's error info for the caller (qoma-regsvr prints it).
HRESULT fail(HRESULT code, const std::string& reason)
{
    setErrorInfo(IID_NULL, u"Registration file", utf8ToUtf16(reason));
    return code;
}

std::optional<RegistryData> readFrom(const std::string& path, HRESULT* result)
{
    HRESULT code = S_OK;
    std::optional<RegistryData> data;
    std::string bytes, reason;
    switch (files::readRegularFile(path, kMaxRegistryBytes, bytes, reason)) {
        case files::ReadStatus::Absent:
            data.emplace();
            break;
        case files::ReadStatus::Refused:
            code = fail(REGDB_E_READREGDB, reason);
            break;
        case files::ReadStatus::Read:
            data = RegistryData::parse(bytes, &reason);
            if (!data) code = fail(REGDB_E_READREGDB, "'" + path + "', " + reason + " (the file is left as it is)");
            break;
    }
    if (result) *result = code;
    return data;
}

} // namespace

std::optional<RegistryData> readRegistry(HRESULT* result)
{
    std::string reason;
    const std::string path = registryPath(&reason);
    if (path.empty()) {
        const HRESULT code = fail(REGDB_E_READREGDB, reason);
        if (result) *result = code;
        return std::nullopt;
    }
    return readFrom(path, result);
}

HRESULT updateRegistry(const std::function<HRESULT(RegistryData&)>& change)
{
    std::string reason;
    const std::string path = registryPath(&reason);
    if (path.empty()) return fail(REGDB_E_WRITEREGDB, reason);
    // Nothing is made beside a path that is no plain file (say /dev/null):
    // neither its folder nor the lock file.
    if (const std::string refused = files::notARegularFile(path); !refused.empty())
        return fail(REGDB_E_WRITEREGDB, refused);
    if (!makeParentFolders(path)) return fail(REGDB_E_WRITEREGDB, "Cannot create the folder of '" + path + "'");
    FileLock lock(path + ".lock");
    if (!lock.held()) return fail(REGDB_E_WRITEREGDB, "Cannot lock '" + path + ".lock'");
    HRESULT readResult = S_OK;
    std::optional<RegistryData> data = readFrom(path, &readResult);
    if (!data) return readResult;
    const HRESULT changed = change(*data);
    if (changed != S_OK) return changed;
    if (!files::replaceRegularFile(path, data->serialize(), S_IRUSR | S_IWUSR, reason))
        return fail(REGDB_E_WRITEREGDB, reason);
    return S_OK;
}

} // namespace qoma::com

#include "environment/ComponentFolders.h"

#include "common/Dbg.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

namespace Nexolink {

using corvane::WString;

namespace {

struct Overrides {
    std::mutex mutex;
    WString moduleDirectory;
    WString programPath;
};

Overrides& overrides()
{
    static Overrides* const state = new Overrides(); // kept for the life of the process
    return *state;
}

// Up to and including the last "/"; empty when there is none.
WString folderOfPath(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return WString();
    return WString::fromUtf8(path.substr(0, slash + 1));
}

std::string runningProgramPath()
{
    std::string buffer(PATH_MAX + 1, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::string();
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

// The folder of the file that holds this very function: the component's
// library, or the program it is linked into.
WString locateModuleDirectory()
{
    Dl_info info{};
    std::string path;
    if (::dladdr(reinterpret_cast<void*>(&locateModuleDirectory), &info) != 0 && info.dli_fname) {
        char resolved[PATH_MAX];
        if (::realpath(info.dli_fname, resolved)) path = resolved;
    }
    // The main program may be reported by its bare name.
    if (path.empty()) path = runningProgramPath();
    return folderOfPath(path);
}

} // namespace

WString getModuleDirectory()
{
    {
        std::lock_guard<std::mutex> lock(overrides().mutex);
        WString directory = overrides().moduleDirectory;
        if (!directory.empty()) {
            if (!directory.endsWith(WString("/"))) directory += u'/';
            return directory;
        }
    }
    // Found once; the first caller of any thread finds it, the others wait.
    static const WString* const found = new WString(locateModuleDirectory());
    return *found;
}

void setModuleDirectoryOverride(const WString& directory)
{
    std::lock_guard<std::mutex> lock(overrides().mutex);
    overrides().moduleDirectory = directory;
}

void setProgramPathOverride(const WString& programPath)
{
    std::lock_guard<std::mutex> lock(overrides().mutex);
    overrides().programPath = programPath;
}

WString languageDirectoryForProgram(const WString& programPath)
{
    WString language(kDefaultLanguage);
    const std::vector<WString> pieces = programPath.split(u'/');
    // The last piece is the program file; the one before it its folder.
    if (pieces.size() >= 2 && pieces[pieces.size() - 2].size() == 2) language = pieces[pieces.size() - 2];
    return language + "/";
}

WString getLanguageDirectory()
{
    WString programPath;
    {
        std::lock_guard<std::mutex> lock(overrides().mutex);
        programPath = overrides().programPath;
    }
    if (programPath.empty()) programPath = WString::fromUtf8(runningProgramPath());
    const WString language = languageDirectoryForProgram(programPath);
    CORVANE_TRACE_LINE(corvane::TraceDebug, programPath + ": " + language);
    return language;
}

} // namespace Nexolink

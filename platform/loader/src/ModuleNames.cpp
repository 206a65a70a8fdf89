/*
 * Translates Windows-style library and entry-point names into their ELF counterparts by text
 * alone, without looking at the file system. A name that does not fit the pattern comes back
 * unchanged.
 */
#include "qoma/loader/ModuleNames.h"

#include <algorithm>
#include <cctype>

namespace qoma::loader {

std::string libraryFileName(const std::string& name)
{
    const auto slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    static const std::string kDll = ".dll";
    // A bare ".dll" has no stem and is kept.
    if (file.size() <= kDll.size()) return name;
    std::string suffix = file.substr(file.size() - kDll.size());
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (suffix != kDll) return name;
    // The stem keeps its case: "bin/Foo.DLL" becomes "bin/libFoo.so".
    return folder + "lib" + file.substr(0, file.size() - kDll.size()) + ".so";
}

std::string exportName(const std::string& name)
{
    if (name.size() < 4 || name[0] != '_') return name;
    const auto at = name.rfind('@');
    // With '@' at 1 the name between would be empty, so "_@12" is kept; "_Open@8" has it at 5 and
    // gives "Open".
    if (at == std::string::npos || at < 2 || at + 1 == name.size()) return name;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(at) + 1, name.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
        return name;
    return name.substr(1, at - 1);
}

} // namespace qoma::loader

#pragma once
// Whether the system's default library search, asked from this program,
// finds a library by its file name. The loader tries it after the
// component's folder, so a library missing from that folder may still be
// found: in a build without sanitizers through the test program's run path
// (the program folder, for libqomacom.so), while with them the search is
// asked from the sanitizer's runtime, which has none.

#include <dlfcn.h>

#include <string>

namespace transporttest {

inline bool defaultSearchFinds(const std::string& fileName)
{
    void* handle = ::dlopen(fileName.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return false;
    ::dlclose(handle);
    return true;
}

} // namespace transporttest

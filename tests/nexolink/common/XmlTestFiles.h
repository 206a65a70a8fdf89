#pragma once
// Files for the XML tests: the shared fixtures and small files written on the spot.

#include "fixtures/TempFolder.h"

#include "common/WString.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvane::testing {

inline std::filesystem::path xmlFixture(const std::string& name)
{
    return std::filesystem::path(QOMA_SOURCE_DIR) / "tests" / "fixtures" / "xml" / name;
}

inline WString pathText(const std::filesystem::path& path)
{
    return WString::fromUtf8(path.string());
}

using qoma::testing::readBytes;
using qoma::testing::TempFolder;
using qoma::testing::writeText;

// The names of the entries of a folder, for checking that nothing was left behind.
inline std::vector<std::string> folderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace corvane::testing

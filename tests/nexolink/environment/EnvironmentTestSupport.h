#pragma once
// Temporary folders and small file helpers for the tests of the environment
// and of the model above it.

#include "common/WString.h"
#include "fixtures/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Nexolink::testing {

using qoma::testing::readBytes;
using qoma::testing::TempFolder;
using qoma::testing::writeText;

inline std::filesystem::path shippedXml()
{
    return std::filesystem::path(QOMA_PROGRAM_DIR) / "xml";
}

inline corvane::WString text(const std::filesystem::path& path)
{
    return corvane::WString::fromUtf8(path.string());
}

// A folder as the component writes it: "/" at the end.
inline std::string folderText(const std::filesystem::path& path)
{
    return path.string() + "/";
}

} // namespace Nexolink::testing

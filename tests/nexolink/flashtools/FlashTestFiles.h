#pragma once
// Files of the flash tests: written into a fresh temporary folder, named
// as the component names files.

#include "fixtures/TempFolder.h"

#include "common/WString.h"

#include <filesystem>
#include <string>

namespace Nexolink::testing {

using qoma::testing::TempFolder;

inline corvane::WString fileText(const std::filesystem::path& path)
{
    return corvane::WString::fromUtf8(path.string());
}

// Writes the content as it is (no line-end conversion) and returns the file's name.
inline corvane::WString writeFlashFile(const TempFolder& folder, const std::string& name, const std::string& content)
{
    const std::filesystem::path file = folder.path() / name;
    qoma::testing::writeText(file, content);
    return fileText(file);
}

inline std::filesystem::path shippedXml()
{
    return std::filesystem::path(QOMA_PROGRAM_DIR) / "xml";
}

} // namespace Nexolink::testing

#pragma once
// Files of the flash tests: written into a fresh temporary folder, named
// as the component names files.

#include "fixtures/TempFolder.h"

#include "common/WString.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// An S-record line of the type with the address (of the type's width) and
// the data bytes, its count and checksum made to fit.
inline std::string srecord(int type, uint32_t address, const std::vector<uint8_t>& data)
{
    static constexpr int kWidths[16] = {4, 4, 6, 8, 0, 4, 0, 8, 6, 4, 0, 0, 0, 0, 0, 0};
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = "S";
    line += kDigits[type & 0x0F];
    const auto put = [&line](unsigned byte) {
        line += kDigits[(byte >> 4) & 0x0F];
        line += kDigits[byte & 0x0F];
    };
    const int addressBytes = kWidths[type & 0x0F] / 2;
    const unsigned count = static_cast<unsigned>(addressBytes) + static_cast<unsigned>(data.size()) + 1;
    put(count);
    unsigned sum = count;
    for (int i = addressBytes - 1; i >= 0; --i) {
        const unsigned byte = (address >> (8 * i)) & 0xFF;
        put(byte);
        sum += byte;
    }
    for (const uint8_t byte : data) {
        put(byte);
        sum += byte;
    }
    put(~sum & 0xFF);
    return line;
}

inline std::filesystem::path shippedXml()
{
    return std::filesystem::path(QOMA_PROGRAM_DIR) / "xml";
}

} // namespace Nexolink::testing

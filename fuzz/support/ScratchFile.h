#pragma once
// One file in a fresh folder of its own, kept for the whole run and
// rewritten with each input, for code that reads files by name. The folder
// holds nothing else, so what the file may name beside itself is empty.

#include "fixtures/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qoma::fuzz {

class ScratchFile {
public:
    ScratchFile(const std::string& folderPrefix, const std::string& name)
        : folder_(folderPrefix), path_(folder_.path() / name)
    {}

    const std::filesystem::path& path() const { return path_; }

    void write(const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    qoma::testing::TempFolder folder_;
    std::filesystem::path path_;
};

} // namespace qoma::fuzz

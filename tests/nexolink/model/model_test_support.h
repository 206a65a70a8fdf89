/*
 * Gives a test a private folder that vanishes with its object, and the means to fill files there,
 * read them back byte for byte and pass paths on in the component's own string type.
 */
#pragma once
// Temporary folders and small file helpers for the model tests.

#include "common/WString.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Nexolink::testing {

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "nexolink-model-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        // Symbolic links are resolved, so that the path compares equal to one the component has
        // resolved.
        path_ = std::filesystem::canonical(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal, which matters in a
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path shippedXml() { return std::filesystem::path(QOMA_PROGRAM_DIR) / "xml"; }

inline corvane::WString text(const std::filesystem::path& path) { return corvane::WString::fromUtf8(path.string()); }

// A folder as the component writes it: "/" at the end.
inline std::string folderText(const std::filesystem::path& path) { return path.string() + "/"; }

inline void writeText(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Nexolink::testing

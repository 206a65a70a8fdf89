#pragma once
// The process-wide error texts of "errcodes.ini", by 16-bit error number.
// Filled once, from the first file that can be read, and never cleared.

#include "common/WString.h"

#include <cstdint>
#include <istream>
#include <map>
#include <mutex>

namespace Nexolink {

class ErrorTextTable {
public:
    // The longest line read; a longer one ends the reading after its first
    // kMaxLineLength characters.
    static constexpr std::size_t kMaxLineLength = 999;
    // A larger file is not read.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    static ErrorTextTable& getInstance();

    bool empty() const;
    // Fills the table from the file when it is still empty; false when the
    // file could not be read: missing, too large, or no regular file (a FIFO
    // or device is not opened). The table then stays as it was.
    bool fillFromFile(const std::string& path);
    // Empty text when the number has none.
    corvane::WString lookup(uint16_t number) const;

    // The entries of one file's text: every line with "=" whose number (the
    // hexadecimal text between the line's first character and the "=") has
    // low 16 bits other than 0; the text is the part after the first ":"
    // (the whole line without one), trimmed. Later lines replace earlier ones.
    // The reading ends at a line longer than kMaxLineLength.
    static std::map<uint16_t, corvane::WString> parse(std::istream& in);

private:
    ErrorTextTable() = default;
    mutable std::mutex mutex_;
    std::map<uint16_t, corvane::WString> texts_;
};

} // namespace Nexolink

#pragma once
// Reads a flash file's lines with a bound on their length and on the whole
// file. A line is the text before its line feed; a carriage return before the
// line feed is not part of it. A line longer than the bound is reported as
// such, never split into a line and a rest; so is a file that goes on past
// its bound, which keeps a huge stream from being read to its end and held
// in memory (a crash when the memory runs out).

#include <cstddef>
#include <istream>
#include <string_view>

namespace Nexolink {

class BoundedLineReader {
public:
    // Longer than any valid S-record line (at most 514 characters).
    static constexpr std::size_t kMaxLineLength = 1046;
    // Far above any real firmware or flash-API file (a few hundred KiB).
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    enum class Result {
        Line,    // line() holds the line
        TooLong, // line() holds its first kMaxLineLength characters; nothing further is read
        Failed,  // the stream reported a read error
        End,     // no more lines
        FileTooLarge, // the line would end past kMaxFileBytes; nothing further is read
    };

    explicit BoundedLineReader(std::istream& in) : in_(in) {}
    BoundedLineReader(const BoundedLineReader&) = delete;
    BoundedLineReader& operator=(const BoundedLineReader&) = delete;

    Result next();
    std::string_view line() const { return {buffer_, length_}; }
    // Of the line last read, counting from 1.
    std::size_t lineNumber() const { return lineNumber_; }

private:
    std::istream& in_;
    // One character more for a carriage return, one for the terminating zero.
    char buffer_[kMaxLineLength + 2];
    std::size_t length_ = 0;
    std::size_t lineNumber_ = 0;
    std::size_t consumed_ = 0; // characters taken from the stream, line feeds included
};

} // namespace Nexolink

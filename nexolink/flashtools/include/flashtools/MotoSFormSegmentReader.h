#pragma once
// Reads Motorola S-records from a text stream into segments.
//
// A record line is "S", the type digit, the count (2 digits) and then the
// address (0, 4, 6 or 8 digits by type), the data bytes and the checksum, all
// in hexadecimal digits. Types 1 to 5 carry data (4 at address 0, 5 with its
// count field read as the address), 0 and 7 to 15 are skipped, 6 is refused.
// Addresses count 16-bit words: a record of n bytes covers n / 2 addresses.
// A record that continues where the previous one ended goes on in the same
// segment; any other starts a new one. Lines not beginning with "S" are
// skipped.
//
// Refused with FormatException, after the segments of the lines before it:
// a record line that is too short, has the wrong length or a wrong checksum;
// type 6; a data record with an odd number of data bytes (half a word
// cannot be placed). Beyond the S-record rules, each refused because the
// image would be flashed wrong (corrupted data): a character that is no
// hexadecimal digit (read as a digit up to it, a wrong byte can pass the
// checksum); a data record that runs past the last 32-bit word address (its
// words would wrap to address 0); a data record that covers a word an
// earlier record of the stream covers (the image would hold two values for
// it, and its checksum would count both). And a line longer than
// BoundedLineReader::kMaxLineLength: ending the read there would take the
// image cut at that line for the whole file (a failure reported as success).
//
// Refused with ReadException, likewise: a read error of the stream (the
// image up to it is no whole image: a failure reported as success).
//
// Refused with LimitException, likewise: a stream longer than
// BoundedLineReader::kMaxFileBytes, more than kMaxImageBytes of data or more
// than kMaxSegments segments. Each segment takes a whole block, so without
// the last bound a file of scattered small records would take a thousand
// times its size in memory (a crash when the memory runs out).

#include "flashtools/SegmentData.h"

#include <cstddef>
#include <istream>
#include <string>

namespace Nexolink {

class MotoSFormSegmentReader {
public:
    // Far above any real image (a few hundred KiB in a few hundred segments).
    static constexpr std::size_t kMaxImageBytes = std::size_t{16} << 20;
    static constexpr std::size_t kMaxSegments = 16384;

    struct FormatException {
        std::size_t lineNumber = 0; // the refused line, counting from 1
    };
    struct ReadException {
        std::size_t lineNumber = 0; // the line being read
    };
    struct LimitException {
        std::size_t lineNumber = 0; // the line that went past the limit
        std::string limit;          // the limit with its unit: "64 MiB of file", "16384 segments"
    };

    // Appends the stream's segments to the list and returns it. A stream not
    // in a good state adds nothing.
    SegmentList& readSegments(std::istream& input, SegmentList& segments);
};

} // namespace Nexolink

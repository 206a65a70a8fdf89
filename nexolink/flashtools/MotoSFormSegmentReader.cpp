/*
 * Parses S-record text into segments of contiguous data. Each line beginning with 'S' is checked
 * for form and checksum, other lines are skipped, and a data record is refused if it overlaps an
 * earlier one. Its bytes then go to the current segment, or to a new one where the address jumps.
 * Addresses count 16-bit words while lengths count bytes, so 32 data bytes move the address on by
 * 16. On an exception, segments already added remain in the caller's list.
 */
#include "flashtools/MotoSFormSegmentReader.h"

#include "flashtools/BoundedLineReader.h"
#include "flashtools/HexDigits.h"

#include <iterator>
#include <map>
#include <optional>
#include <string_view>

namespace Nexolink {

namespace {

constexpr uint64_t kAddressSpaceWords = uint64_t{1} << 32;

// Address width in hexadecimal digits by record type.
constexpr int kAddressDigits[16] = {4, 4, 6, 8, 0, 4, 0, 8, 6, 4, 0, 0, 0, 0, 0, 0};

struct Record {
    int type = 0;
    uint32_t address = 0;
    // A view into the parsed line, not a copy, so it must be used before that text changes.
    std::string_view dataDigits; // two digits a byte
    std::size_t dataBytes = 0;
};

// Gives -1 when either digit is not hexadecimal. The caller must make sure that position + 1 lies
// within the view.
int byteAt(std::string_view digits, std::size_t position)
{
    const int high = HexDigits::value(digits[position]);
    const int low = HexDigits::value(digits[position + 1]);
    return (high < 0 || low < 0) ? -1 : high * 16 + low;
}

// False when the line is no well-formed record.
bool parseRecord(std::string_view line, Record& record)
{
    if (line.size() < 6) return false;
    // Starts at 1 because the caller has already checked the 'S'. Once this loop has passed,
    // byteAt cannot return -1 for the positions read below.
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (HexDigits::value(line[i]) < 0) return false;
    }
    record.type = HexDigits::value(line[1]);
    const int addressDigits = kAddressDigits[record.type];
    const int count = byteAt(line, 2);
    // The count covers the address, the data and the checksum byte. For S10500001234B4 it is 5, so
    // 5 - 2 - 1 leaves 2 data bytes, and the line must have 4 + 4 + 6 = 14 characters.
    const int dataBytes = count - addressDigits / 2 - 1;
    if (dataBytes < 0) return false;
    if (line.size() != static_cast<std::size_t>(addressDigits + 2 * dataBytes + 6)) return false;
    unsigned sum = static_cast<unsigned>(count);
    uint32_t address = 0;
    for (int i = 0; i < addressDigits / 2; ++i) {
        const int byte = byteAt(line, 4 + 2 * static_cast<std::size_t>(i));
        sum += static_cast<unsigned>(byte);
        address = (address << 8) | static_cast<uint32_t>(byte);
    }
    const std::size_t dataStart = 4 + static_cast<std::size_t>(addressDigits);
    for (int i = 0; i < dataBytes; ++i)
        sum += static_cast<unsigned>(byteAt(line, dataStart + 2 * static_cast<std::size_t>(i)));
    const int checksum = byteAt(line, line.size() - 2);
    // The checksum is the inverted low byte of the sum over count, address and data. In
    // S10500001234B4 the sum is 05 + 12 + 34 = 4B, and its inverse is B4.
    if (((~sum) & 0xFFu) != static_cast<unsigned>(checksum)) return false;
    record.address = address;
    record.dataDigits = line.substr(dataStart, 2 * static_cast<std::size_t>(dataBytes));
    record.dataBytes = static_cast<std::size_t>(dataBytes);
    return true;
}

// The words the records of one read cover, as ranges [first, end) merged
// where they touch; contiguous records make one range.
class CoveredWords {
public:
    // Adds the range; false, adding nothing, when it shares a word with one
    // added before.
    bool add(uint64_t first, uint64_t end)
    {
        if (first == end) return true;
        // Stored ranges neither overlap nor touch, so only the neighbours on either side of first
        // matter. With [0, 8) and [16, 24) stored, adding [8, 16) leaves the single range [0, 24),
        // while [7, 9) is refused because the previous range ends after 7.
        auto next = ranges_.lower_bound(first);
        if (next != ranges_.end() && next->first < end) return false;
        if (next != ranges_.begin()) {
            const auto previous = std::prev(next);
            if (previous->second > first) return false;
            if (previous->second == first) {
                previous->second = end;
                if (next != ranges_.end() && next->first == end) {
                    previous->second = next->second;
                    ranges_.erase(next);
                }
                return true;
            }
        }
        if (next != ranges_.end() && next->first == end) {
            // The range grows downwards, which changes its map key, so the entry is replaced; its
            // end is saved before the erase.
            const uint64_t nextEnd = next->second;
            ranges_.erase(next);
            ranges_.emplace(first, nextEnd);
            return true;
        }
        ranges_.emplace(first, end);
        return true;
    }

private:
    std::map<uint64_t, uint64_t> ranges_;
};

std::string inMebibytes(std::size_t bytes)
{
    return std::to_string(bytes >> 20) + " MiB";
}

void appendData(SegmentData& segment, const Record& record)
{
    // Large enough for any record: the count is one byte and includes the checksum, so there are
    // at most 254 data bytes.
    uint8_t bytes[256];
    for (std::size_t i = 0; i < record.dataBytes; ++i)
        bytes[i] = static_cast<uint8_t>(byteAt(record.dataDigits, 2 * i));
    segment.appendBytes(bytes, static_cast<int32_t>(record.dataBytes));
}

} // namespace

SegmentList& MotoSFormSegmentReader::readSegments(std::istream& input, SegmentList& segments)
{
    // A stream that is already failed or at its end adds nothing and raises no error here.
    if (!input.good()) return segments;
    const std::size_t startCount = segments.size();
    // Kept wider than an address, so that a record ending at the last word
    // cannot make the next one at address 0 look contiguous.
    std::optional<uint64_t> expectedAddress;
    CoveredWords covered;
    std::size_t imageBytes = 0;
    BoundedLineReader lines(input);
    for (;;) {
        const BoundedLineReader::Result result = lines.next();
        if (result == BoundedLineReader::Result::End) break;
        if (result == BoundedLineReader::Result::FileTooLarge)
            throw LimitException{lines.lineNumber(), inMebibytes(BoundedLineReader::kMaxFileBytes) + " of file"};
        if (result == BoundedLineReader::Result::Failed) throw ReadException{lines.lineNumber()};
        if (result != BoundedLineReader::Result::Line) throw FormatException{lines.lineNumber()};
        const std::string_view line = lines.line();
        if (line.empty() || line[0] != 'S') continue;
        Record record;
        if (!parseRecord(line, record)) throw FormatException{lines.lineNumber()};
        if (record.type == 6) throw FormatException{lines.lineNumber()};
        // These records add no data, but their form and checksum were checked above, so a damaged
        // one still fails the read.
        if (record.type == 0 || record.type >= 7) continue;
        // An odd number of bytes would end in the middle of a word, and no address could follow on
        // from it.
        if (record.dataBytes % 2 != 0) throw FormatException{lines.lineNumber()};
        if (record.type == 4) record.address = 0;
        const uint64_t words = record.dataBytes / 2;
        // One word at address FFFFFFFF ends exactly at the limit and passes; two words there are
        // refused.
        if (record.address + words > kAddressSpaceWords) throw FormatException{lines.lineNumber()};
        if (!covered.add(record.address, record.address + words)) throw FormatException{lines.lineNumber()};
        imageBytes += record.dataBytes;
        if (imageBytes > kMaxImageBytes)
            throw LimitException{lines.lineNumber(), inMebibytes(kMaxImageBytes) + " of image"};

        // The first record, or one that does not continue the last, begins a segment. After 16
        // bytes at 0x100 the expected address is 0x108, so a record at 0x110 opens a new segment.
        if (!(expectedAddress && *expectedAddress == record.address)) {
            // A segment still without data, such as one opened by a record count, is taken over
            // with the new address. Segments the caller passed in are not reused.
            const bool reuseLast = segments.size() > startCount && segments.back().getSize() == 0;
            if (!reuseLast) {
                if (segments.size() - startCount >= kMaxSegments)
                    throw LimitException{lines.lineNumber(),
                                         std::to_string(kMaxSegments) + " segments"};
                segments.emplace_back();
            }
            segments.back().setAddress(record.address);
        }
        appendData(segments.back(), record);
        expectedAddress = record.address + words;
    }
    return segments;
}

} // namespace Nexolink

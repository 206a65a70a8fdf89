/*
 * Fills a DriveCore's object dictionary from a comma-separated parameter description, taken from a
 * file on disk or from bytes built into the program. Both loaders hand the whole text to
 * defineDescription, which splits each row of the [ParameterData] section into fields, turns them
 * into an ObjectEntry and defines the objects the drive does not have yet. Problems surface as
 * DescriptionError, and one bad row stops the load before any object is defined. The last function
 * works apart from this: it reads two numbers out of a description's file name.
 */
#include "qoma/sim/DescriptionFile.h"

#include "qoma/sim/DriveCore.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace qoma::sim {

namespace builtin {
// The built-in description (EmbedFile.cmake).
extern const char kFileName[];
extern const unsigned char kFileBytes[];
extern const std::size_t kFileSize;
} // namespace builtin

namespace {

constexpr char kHeader[] = "[ParameterData]";
// Least number of fields in a row; longer rows pass, and parseRow reads no field past f[10].
constexpr std::size_t kFields = 16;

struct Row {
    std::uint16_t index;
    std::uint16_t subindex;
    ObjectEntry entry;
};

// Splits at commas, but a field that starts with a quote runs to the next quote: a,"b,c",d gives
// a, then b,c, then d. A comma at the very end gives one more, empty field, because the loop still
// runs when at equals line.size(). An unclosed quote takes the rest of the line. Splitting stops
// at kMaxDescriptionFields, which bounds the memory a line full of commas can take.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at <= line.size() && fields.size() < kMaxDescriptionFields) {
        if (at < line.size() && line[at] == '"') {
            const auto close = line.find('"', at + 1);
            const auto end = close == std::string::npos ? line.size() : close;
            fields.push_back(line.substr(at + 1, end - at - 1));
            at = end + 2; // past the quote and the separator after it
        } else {
            const auto comma = line.find(',', at);
            const auto end = comma == std::string::npos ? line.size() : comma;
            fields.push_back(line.substr(at, end - at));
            at = end + 1;
        }
    }
    return fields;
}

// A whole decimal number in [least, most]; an empty text gives fallback.
std::int64_t number(const std::string& text, std::int64_t least, std::int64_t most, std::int64_t fallback,
                    const char* what)
{
    // The fallback is returned as it is, without the range check, so it may lie outside least and
    // most.
    if (text.empty()) return fallback;
    std::int64_t value = 0;
    const auto* first = text.data();
    const auto* last = text.data() + text.size();
    // from_chars takes a minus sign but no plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text left over after the number, such as the .5 in 1.5 or a trailing space, leaves end short
    // of last and is refused.
    if (error != std::errc() || end != last || value < least || value > most)
        throw DescriptionError(std::string(what) + " '" + text + "' is no whole number from " + std::to_string(least) +
                               " to " + std::to_string(most));
    return value;
}

Row parseRow(const std::vector<std::string>& f)
{
    if (f.size() < kFields)
        throw DescriptionError("the row has " + std::to_string(f.size()) + " fields, not " + std::to_string(kFields));
    Row row{};
    row.index = static_cast<std::uint16_t>(number(f[0], 0, 65535, 0, "index"));
    row.subindex = static_cast<std::uint16_t>(number(f[1], 0, 65535, 0, "subindex"));
    const std::string& type = f[5];
    const bool wide = type == "UINT32" || type == "INT32";
    if (!wide && type != "UINT16" && type != "INT16") throw DescriptionError("unknown data type '" + type + "'");
    // The type sets the range for the initial value and for both limits; INT16, for one, allows
    // -32768 to 32767.
    const std::int64_t least = type == "INT16" ? INT16_MIN : type == "INT32" ? INT32_MIN : 0;
    const std::int64_t most = type == "UINT16"  ? UINT16_MAX
                              : type == "INT16" ? INT16_MAX
                              : type == "INT32" ? INT32_MAX
                                                : UINT32_MAX;
    row.entry.size = wide ? 4 : 2;
    row.entry.access =
        number(f[6], INT32_MIN, INT32_MAX, 0, "writable flag") != 0 ? Access::ReadWrite : Access::ReadOnly;
    const std::int64_t initial = number(f[8], least, most, 0, "initial value");
    // Negative values are kept as two's complement in the object's own width: INT16 -1 becomes
    // 0xFFFF, not 0xFFFFFFFF.
    row.entry.value = wide ? static_cast<std::uint32_t>(initial) : static_cast<std::uint16_t>(initial);
    // The drive checks limits on the value as it arrives: 4 bytes as signed
    // 32 bits, 2 bytes as they come. A negative 16-bit value arrives as its
    // two's complement, which no signed limit fits, so those stay off; so do
    // unsigned 32-bit limits beyond the signed range.
    const std::int64_t minimum = number(f[9], least, most, INT64_MIN, "minimum");
    const std::int64_t maximum = number(f[10], least, most, INT64_MAX, "maximum");
    // With INT16 limits of -100 to 100, a written -1 would arrive as 65535 and be refused. An
    // empty UINT32 maximum is INT64_MAX here, so it switches the minimum off as well.
    const bool limitsApply = type == "INT32" || type == "UINT16" || (type == "UINT32" && maximum <= INT32_MAX);
    if (limitsApply) {
        row.entry.minimum = minimum;
        row.entry.maximum = maximum;
    }
    return row;
}

// Parsed whole before the drive sees any of it; `path` names the file in
// the errors.
std::size_t defineDescription(DriveCore& drive, const std::string& bytes, const std::string& path)
{
    std::vector<Row> rows;
    bool inSection = false;
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // The last line may lack its newline; it then ends with the text, and the loop ends after
        // it.
        auto next = bytes.find('\n', at);
        if (next == std::string::npos) next = bytes.size();
        std::string line = bytes.substr(at, next - at);
        at = next + 1;
        ++lineNumber;
        // With CRLF line ends, a leftover \r would stick to the last field and make the empty line
        // that closes the section look like a row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inSection) {
            inSection = line.rfind(kHeader, 0) == 0;
            continue;
        }
        // An empty line closes the section; what follows it is not parsed.
        if (line.empty()) break;
        if (line[0] == '#') continue;
        try {
            rows.push_back(parseRow(splitFields(line)));
        } catch (const DescriptionError& e) {
            throw DescriptionError(path + " line " + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    if (!inSection) throw DescriptionError(path + " has no " + kHeader + " section");

    std::size_t defined = 0;
    for (const auto& row : rows) {
        // Objects already there win: those the DriveCore constructor made and, for a pair listed
        // twice, the first row. The result does not count the skipped rows.
        if (drive.value(row.index, row.subindex)) continue;
        drive.define(row.index, row.subindex, row.entry);
        ++defined;
    }
    return defined;
}

} // namespace

std::size_t loadDescription(DriveCore& drive, const std::string& path)
{
    // A folder opens as a stream and fails only at the first read, in the
    // stream library's words: it is told here in ours.
    std::error_code ec;
    // With ec, a failed query does not throw. A missing file passes both checks below and is
    // reported when the open fails.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status))
        throw DescriptionError(path + " is a folder, not a description file (.gdb)");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw DescriptionError(path + " is not a regular file (a device, a pipe or a socket)");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DescriptionError("cannot open the description file " + path);
    std::string bytes;
    bytes.reserve(64 * 1024);
    // Reads at most one byte past the limit, enough to recognise a file that is too large without
    // holding all of it.
    std::istreambuf_iterator<char> it(file), end;
    while (it != end && bytes.size() <= kMaxDescriptionBytes) bytes.push_back(*it++);
    if (bytes.size() > kMaxDescriptionBytes)
        throw DescriptionError(path + " is larger than " + std::to_string(kMaxDescriptionBytes) + " bytes");

    return defineDescription(drive, bytes, path);
}

std::size_t loadBuiltInDescription(DriveCore& drive)
{
    // Built with an explicit size, so a zero byte inside does not cut the text short.
    return defineDescription(drive, std::string(reinterpret_cast<const char*>(builtin::kFileBytes), builtin::kFileSize),
                             builtInDescriptionName());
}

std::string builtInDescriptionName()
{
    return builtin::kFileName;
}

// Gives the two five-digit numbers in the file name: qoma123450_00678.gdb gives 12345 and 678. Any
// other shape gives nullopt. Folders before the last slash are ignored.
std::optional<std::pair<std::uint32_t, std::uint32_t>> identityFromDescriptionName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // qoma + 5 digits + "0_" + 5 digits + ".gdb"
    if (name.size() != 20 || name.rfind("qoma", 0) != 0 || name.compare(9, 2, "0_") != 0 ||
        name.compare(16, 4, ".gdb") != 0)
        return std::nullopt;
    const auto digits = [&name](std::size_t from) -> std::optional<std::uint32_t> {
        std::uint32_t value = 0;
        for (std::size_t i = from; i < from + 5; ++i) {
            // isdigit needs a value that fits unsigned char, and a plain char above 127 may be
            // negative.
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(name[i] - '0');
        }
        return value;
    };
    const auto program = digits(4);
    const auto version = digits(11);
    if (!program || !version) return std::nullopt;
    return std::make_pair(*program, *version);
}

} // namespace qoma::sim

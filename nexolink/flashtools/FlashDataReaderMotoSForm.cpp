/*
 * Reads a firmware file in two separate passes, one for the header and one for the segments. The
 * header pass goes back to the start of the file and collects the "#" lines ahead of the first S
 * record, matching each by its key. The segment pass is left to the file object, with the
 * firmware's error numbers.
 */
#include "flashtools/FlashDataReaderMotoSForm.h"

#include "flashtools/BoundedLineReader.h"
#include "flashtools/FlashErrors.h"

#include "common/NumberText.h"

namespace Nexolink {

FlashDataReaderMotoSForm::FlashDataReaderMotoSForm(const corvane::WString& fileName) : file_(fileName) {}

void FlashDataReaderMotoSForm::handleHeaderLine(std::string_view line, FlashDataHeader& header)
{
    if (line.size() < 2 || line[0] != '#') return;
    const std::size_t equals = line.find('=');
    // The key needs at least two characters after the "#", so the "=" can stand at index 3 at the
    // earliest.
    if (equals == std::string_view::npos || equals < 3) return;
    std::string_view key = line.substr(0, equals);
    // Drops blanks between key and "="; the "#" stays part of the key, so "#ab =1" gives "#ab".
    key = key.substr(0, key.find_first_of(" \t\r\n"));
    const std::string_view value = line.substr(equals + 1);
    // Numbers as the base library reads hexadecimal text, into a signed value.
    const auto number = [value] { return corvane::hexToLong(corvane::WString(std::string(value))); };
    if (key == HeaderKey::kFile) {
        header.fileText = corvane::WString(std::string(value));
    } else if (key == HeaderKey::kKomp) {
        // These lines add up, one number each; for the other keys a later line replaces an earlier
        // one.
        header.compatibility.insert(number());
    } else if (key == HeaderKey::kProg) {
        // The last decimal digit is the minor part: the text 1F is 31 and gives 3.1.
        header.prog = HeaderVersion::fromNumber(number(), 10, 1);
    } else if (key == HeaderKey::kVers) {
        // The last three decimal digits are the minor part: the text 7D5 is 2005 and gives 2.005.
        header.vers = HeaderVersion::fromNumber(number(), 1000, 3);
    } else if (key == HeaderKey::kDate) {
        header.date = corvane::WString(std::string(value));
    } else if (key == HeaderKey::kDesc) {
        header.description = corvane::WString(std::string(value));
    } else if (key == HeaderKey::kFapi) {
        header.apiName = corvane::WString(std::string(value));
    }
}

const FlashDataHeader& FlashDataReaderMotoSForm::readHeader()
{
    FlashDataHeader header;
    BoundedLineReader lines(file_.rewind());
    for (;;) {
        const BoundedLineReader::Result result = lines.next();
        // Ends the pass without an error; the fields found so far are kept.
        if (result == BoundedLineReader::Result::End || result == BoundedLineReader::Result::Failed ||
            result == BoundedLineReader::Result::FileTooLarge)
            break;
        const std::string_view line = lines.line();
        // The first S record closes the header, so "#" lines after it are not looked at.
        if (line.size() >= 2 && line[0] == 'S') break;
        handleHeaderLine(line, header);
        // The rest of an over-long line is not read; the segment read refuses the file.
        if (result == BoundedLineReader::Result::TooLong) break;
    }
    // Replaced as a whole, so nothing of an earlier read remains. The returned reference is to
    // this member and shows the new values after another call.
    header_ = std::move(header);
    return header_;
}

bool FlashDataReaderMotoSForm::readSegments(SegmentList& segments)
{
    file_.readSegments(segments, {FlashError::FIRMWARE_DATA_EMPTY, FlashError::FIRMWARE_FILE_FORMAT,
                                  FlashError::FIRMWARE_FILE_NOT_READABLE});
    return true;
}

std::unique_ptr<FlashDataReader> FlashDataReaderMotoSForm::clone() const
{
    return std::make_unique<FlashDataReaderMotoSForm>(file_.getFileName());
}

} // namespace Nexolink

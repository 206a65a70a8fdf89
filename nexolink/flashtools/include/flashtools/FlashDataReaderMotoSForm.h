#pragma once
// A firmware file of S-records headed by key=value lines.
//
// Header lines are the lines before the first line of at least two
// characters that begins with "S". A header line begins with "#" and has its
// first "=" at position 3 or later; its key is the text before that "=", cut
// at the first blank, tab, carriage return or line feed, and its value all
// the text after it, unchanged. Keys outside HeaderKey are ignored; a later
// line replaces an earlier value, "#KOMP" lines add up. Numbers are the
// hexadecimal digits at the start of the value (0 when there are none).

#include "flashtools/FlashDataReader.h"
#include "flashtools/MotoSFormFile.h"

#include <string_view>

namespace Nexolink {

class FlashDataReaderMotoSForm : public FlashDataReader {
public:
    explicit FlashDataReaderMotoSForm(const corvane::WString& fileName);

    const FlashDataHeader& readHeader() override;
    bool readSegments(SegmentList& segments) override;
    std::unique_ptr<FlashDataReader> clone() const override;

    // One line of the header; lines that are no header lines change nothing.
    static void handleHeaderLine(std::string_view line, FlashDataHeader& header);

private:
    FlashDataHeader header_;
    MotoSFormFile file_;
};

} // namespace Nexolink

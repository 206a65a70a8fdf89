#pragma once
// A loaded firmware file: its header and its image, the checksum segment
// appended. Both are read on their first request and kept; the image is
// only taken when the whole read succeeded.

#include "flashtools/FlashDataHeader.h"
#include "flashtools/FlashDataReader.h"
#include "flashtools/SegmentData.h"

#include <memory>
#include <ostream>

namespace Nexolink {

class FlashData {
public:
    // Without a reader the header is empty and the image throws FlashException 8.
    explicit FlashData(std::unique_ptr<FlashDataReader> reader);
    virtual ~FlashData() = default;
    FlashData(const FlashData&) = delete;
    FlashData& operator=(const FlashData&) = delete;

    const FlashDataHeader& getHeader();
    // Throws FlashException 8 without reader or data, and the reader's file errors.
    const SegmentList& getSegments();
    // The header, then the image, so that every error of the file comes now.
    void readAll();
    // The header lines, then one line per segment; each line flushed.
    void print(std::wostream& out);

private:
    std::unique_ptr<FlashDataReader> reader_;
    SegmentList segments_;
    bool segmentsRead_ = false;
    FlashDataHeader header_;
    bool headerRead_ = false;
};

// One line per segment, each flushed.
void printSegments(std::wostream& out, const SegmentList& segments);

} // namespace Nexolink

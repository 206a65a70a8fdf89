#pragma once
// A loaded flash-API file: its image, read on the first request and kept.

#include "flashtools/FlashApiDataReader.h"
#include "flashtools/SegmentData.h"

#include <memory>
#include <ostream>

namespace Nexolink {

class FlashApiData {
public:
    explicit FlashApiData(std::unique_ptr<FlashApiDataReader> reader);
    virtual ~FlashApiData() = default;
    FlashApiData(const FlashApiData&) = delete;
    FlashApiData& operator=(const FlashApiData&) = delete;

    // Throws FlashException 7 without reader or data, and the reader's file errors.
    const SegmentList& getSegments();
    void readAll() { getSegments(); }
    // One line per segment; each line flushed.
    void print(std::wostream& out);

private:
    std::unique_ptr<FlashApiDataReader> reader_;
    SegmentList segments_;
    bool segmentsRead_ = false;
};

} // namespace Nexolink

#pragma once
// Reads a firmware file: its header and its image.

#include "flashtools/FlashDataHeader.h"
#include "flashtools/SegmentData.h"

#include <memory>

namespace Nexolink {

class FlashDataReader {
public:
    virtual ~FlashDataReader() = default;
    // Reads the header lines into the reader's header and returns it.
    virtual const FlashDataHeader& readHeader() = 0;
    // Appends the image's segments; true when it added any. Throws
    // FlashFileException 8 (no data) or 10 (not an S-record file).
    virtual bool readSegments(SegmentList& segments) = 0;
    // A new reader of the same kind for the same file.
    virtual std::unique_ptr<FlashDataReader> clone() const = 0;
};

} // namespace Nexolink

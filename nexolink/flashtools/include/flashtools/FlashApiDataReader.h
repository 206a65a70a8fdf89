#pragma once
// Reads a flash-API file: its image only.

#include "flashtools/SegmentData.h"

#include <memory>

namespace Nexolink {

class FlashApiDataReader {
public:
    virtual ~FlashApiDataReader() = default;
    // Appends the image's segments; true when it added any. Throws
    // FlashFileException 7 (no data) or 9 (not an S-record file).
    virtual bool readSegments(SegmentList& segments) = 0;
    virtual std::unique_ptr<FlashApiDataReader> clone() const = 0;
};

} // namespace Nexolink

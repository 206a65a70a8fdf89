#pragma once
// The first read of an image by its reader, shared by firmware and flash-API data.

#include "flashtools/FlashException.h"
#include "flashtools/SegmentData.h"

#include <cstdint>

namespace Nexolink {

// The reader's segments, into a new list; FlashException emptyNumber without
// reader or segments. The reader's file errors pass through.
template <typename Reader>
SegmentList readImage(Reader* reader, int32_t emptyNumber)
{
    if (!reader) throw FlashException(emptyNumber);
    SegmentList read;
    reader->readSegments(read);
    if (read.empty()) throw FlashException(emptyNumber);
    return read;
}

} // namespace Nexolink

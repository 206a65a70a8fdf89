/*
 * Reads the segments of an API image through its reader on first use and hands out the kept list
 * afterwards.
 */
#include "flashtools/FlashApiData.h"

#include "flashtools/FlashData.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/ImageRead.h"

namespace Nexolink {

FlashApiData::FlashApiData(std::unique_ptr<FlashApiDataReader> reader) : reader_(std::move(reader)) {}

const SegmentList& FlashApiData::getSegments()
{
    if (segmentsRead_) return segments_;
    segments_ = readImage(reader_.get(), FlashError::API_DATA_EMPTY);
    // Set only after the read has returned, so one that throws is tried again next time.
    segmentsRead_ = true;
    return segments_;
}

void FlashApiData::print(std::wostream& out)
{
    printSegments(out, getSegments());
}

} // namespace Nexolink

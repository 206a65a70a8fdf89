#include "flashtools/FlashApiData.h"

#include "flashtools/FlashData.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

namespace Nexolink {

FlashApiData::FlashApiData(std::unique_ptr<FlashApiDataReader> reader) : reader_(std::move(reader)) {}

const SegmentList& FlashApiData::getSegments() {
    if (segmentsRead_) return segments_;
    if (!reader_) throw FlashException(FlashError::API_DATA_EMPTY);
    SegmentList read;
    reader_->readSegments(read);
    if (read.empty()) throw FlashException(FlashError::API_DATA_EMPTY);
    segments_ = std::move(read);
    segmentsRead_ = true;
    return segments_;
}

void FlashApiData::print(std::wostream& out) { printSegments(out, getSegments()); }

}  // namespace Nexolink

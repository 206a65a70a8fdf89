/*
 * Gives access to a firmware file's header and segments, each read through the same reader on
 * first use and then kept.
 */
#include "flashtools/FlashData.h"

#include "flashtools/ChecksumAdder.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/ImageRead.h"

namespace Nexolink {

FlashData::FlashData(std::unique_ptr<FlashDataReader> reader) : reader_(std::move(reader)) {}

const FlashDataHeader& FlashData::getHeader()
{
    // Without a reader the header keeps its initial values, and no error is raised.
    if (!headerRead_ && reader_) {
        header_ = reader_->readHeader();
        headerRead_ = true;
    }
    return header_;
}

const SegmentList& FlashData::getSegments()
{
    if (segmentsRead_) return segments_;
    SegmentList read = readImage(reader_.get(), FlashError::FIRMWARE_DATA_EMPTY);
    ChecksumAdder().addChecksum(read);
    // Stored only when the read and the checksum are done: an exception before this leaves the
    // object unread, and the next call starts again.
    segments_ = std::move(read);
    segmentsRead_ = true;
    return segments_;
}

void FlashData::readAll()
{
    getHeader();
    getSegments();
}

void FlashData::print(std::wostream& out)
{
    getHeader().print(out);
    printSegments(out, getSegments());
}

void printSegments(std::wostream& out, const SegmentList& segments)
{
    for (const SegmentData& segment : segments) out << segment << L"\n" << std::flush;
}

} // namespace Nexolink

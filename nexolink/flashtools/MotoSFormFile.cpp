/*
 * Loads the segments of an S-record file and turns the reader's failures into a FlashFileException
 * with the file name and the caller's matching error number. The stream is opened at the first
 * read and rewound for later ones. Parsing fills a local list, which is added to the caller's list
 * only once the whole file was accepted, so a failure leaves that list unchanged.
 */
#include "flashtools/MotoSFormFile.h"

#include "flashtools/FlashException.h"
#include "flashtools/MotoSFormSegmentReader.h"

#include "common/Dbg.h"
#include "common/NumberText.h"

#include <algorithm>

namespace Nexolink {

std::istream& MotoSFormFile::rewind()
{
    // The open is tried only once. If it fails, the stream stays in its failed state, the reader
    // returns no segments, and readSegments ends with numbers.noData.
    if (!opened_) {
        opened_ = true;
        stream_.open(fileName_.toUtf8());
    }
    if (stream_.is_open()) {
        // An earlier read may have left failure flags behind, and seekg does nothing while failbit
        // is set, so the flags are cleared first.
        stream_.clear();
        stream_.seekg(0);
    }
    return stream_;
}

void MotoSFormFile::readSegments(SegmentList& segments, const ErrorNumbers& numbers)
{
    SegmentList read;
    try {
        MotoSFormSegmentReader().readSegments(rewind(), read);
    } catch (const MotoSFormSegmentReader::FormatException& error) {
        CORVANE_TRACE_LINE(corvane::TraceDebug, fileName_ + ": no valid S-record in line " +
                                                    corvane::toString(static_cast<int32_t>(error.lineNumber)));
        throw FlashFileException(numbers.format, fileName_);
    } catch (const MotoSFormSegmentReader::ReadException& error) {
        CORVANE_TRACE_LINE(corvane::TraceError, fileName_ + ": reading failed in line " +
                                                    corvane::toString(static_cast<int32_t>(error.lineNumber)));
        throw FlashFileException(numbers.notReadable, fileName_);
    } catch (const MotoSFormSegmentReader::LimitException& error) {
        CORVANE_TRACE_LINE(corvane::TraceError, fileName_ + ": line " +
                                                    corvane::toString(static_cast<int32_t>(error.lineNumber)) +
                                                    " goes beyond the limit of " + corvane::WString(error.limit));
        throw FlashFileException(numbers.notReadable, fileName_);
    }
    // Segments without a byte (a record count alone) are no data to flash:
    // taken as an image, the drive's sections would be erased and given a
    // checksum of no firmware (corrupted data).
    const bool hasData = std::any_of(read.begin(), read.end(), [](const SegmentData& s) { return s.getSize() > 0; });
    if (!hasData) throw FlashFileException(numbers.noData, fileName_);
    segments.insert(segments.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

} // namespace Nexolink

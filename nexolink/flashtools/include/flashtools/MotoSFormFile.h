#pragma once
// The file behind a reader of S-record files. It is opened on the first read
// and kept open until the reader goes; every read starts at the beginning of
// the file, whatever the previous read left.

#include "flashtools/SegmentData.h"

#include "common/WString.h"

#include <cstdint>
#include <fstream>

namespace Nexolink {

class MotoSFormFile {
public:
    explicit MotoSFormFile(const corvane::WString& fileName) : fileName_(fileName) {}
    MotoSFormFile(const MotoSFormFile&) = delete;
    MotoSFormFile& operator=(const MotoSFormFile&) = delete;

    const corvane::WString& getFileName() const { return fileName_; }

    // The stream at the start of the file (not good when the file did not open).
    std::istream& rewind();

    // The flash error numbers of a file's failures, by the kind of file.
    struct ErrorNumbers {
        int32_t noData;      // the file adds no data byte
        int32_t format;      // it breaks the S-record format
        int32_t notReadable; // it cannot be read to its end, or goes beyond a limit of the reader
    };

    // Appends the file's segments to the list. Throws FlashFileException with
    // one of the numbers; the list is unchanged then.
    void readSegments(SegmentList& segments, const ErrorNumbers& numbers);

private:
    corvane::WString fileName_;
    bool opened_ = false; // an open was tried, successful or not
    std::ifstream stream_;
};

} // namespace Nexolink

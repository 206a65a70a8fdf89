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

    // Appends the file's segments to the list. Throws FlashFileException
    // noDataNumber when the file adds no data byte and formatNumber when it
    // breaks the S-record format; the list is unchanged then.
    void readSegments(SegmentList& segments, int32_t noDataNumber, int32_t formatNumber);

private:
    corvane::WString fileName_;
    bool opened_ = false; // an open was tried, successful or not
    std::ifstream stream_;
};

} // namespace Nexolink

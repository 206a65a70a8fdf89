#pragma once
// A flash-API file of S-records; lines that are no records are skipped.

#include "flashtools/FlashApiDataReader.h"
#include "flashtools/MotoSFormFile.h"

namespace Nexolink {

class FlashApiDataReaderMotoSForm : public FlashApiDataReader {
public:
    explicit FlashApiDataReaderMotoSForm(const corvane::WString& fileName) : file_(fileName) {}

    bool readSegments(SegmentList& segments) override;
    std::unique_ptr<FlashApiDataReader> clone() const override;

private:
    MotoSFormFile file_;
};

} // namespace Nexolink

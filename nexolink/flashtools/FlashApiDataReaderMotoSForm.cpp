/*
 * Reads an API image through the file object, giving it the API's own error numbers where the
 * firmware reader gives the firmware ones.
 */
#include "flashtools/FlashApiDataReaderMotoSForm.h"

#include "flashtools/FlashErrors.h"

namespace Nexolink {

bool FlashApiDataReaderMotoSForm::readSegments(SegmentList& segments)
{
    file_.readSegments(segments,
                       {FlashError::API_DATA_EMPTY, FlashError::API_FILE_FORMAT, FlashError::API_FILE_NOT_READABLE});
    return true;
}

std::unique_ptr<FlashApiDataReader> FlashApiDataReaderMotoSForm::clone() const
{
    return std::make_unique<FlashApiDataReaderMotoSForm>(file_.getFileName());
}

} // namespace Nexolink

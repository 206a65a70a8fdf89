/*
 * Checks a firmware or API file before building the data object and its reader, so that a file
 * that fails the check is reported at creation. The contents are read later, when the data object
 * is first asked for them. The two factories differ in the types they build and in the error
 * numbers they report.
 */
#include "flashtools/FlashDataFactory.h"

#include "flashtools/FlashApiDataReaderMotoSForm.h"
#include "flashtools/FlashDataReaderMotoSForm.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashFileCheck.h"

namespace Nexolink {

namespace {

// NOT_OPENED has a number of its own; every other result but READABLE shares the second one.
void requireReadable(const corvane::WString& fileName, int32_t notOpenedNumber, int32_t notReadableNumber)
{
    const int32_t result = checkFlashFile(fileName);
    if (result == FlashFileCheck::NOT_OPENED) throw FlashFileException(notOpenedNumber, fileName);
    if (result != FlashFileCheck::READABLE) throw FlashFileException(notReadableNumber, fileName);
}

} // namespace

std::unique_ptr<FlashData> FlashDataFactory::create(const corvane::WString& fileName)
{
    requireReadable(fileName, FlashError::FIRMWARE_FILE_NOT_OPENED, FlashError::FIRMWARE_FILE_NOT_READABLE);
    return std::make_unique<FlashData>(std::make_unique<FlashDataReaderMotoSForm>(fileName));
}

std::unique_ptr<FlashApiData> FlashApiDataFactory::create(const corvane::WString& fileName)
{
    requireReadable(fileName, FlashError::API_FILE_NOT_OPENED, FlashError::API_FILE_NOT_READABLE);
    return std::make_unique<FlashApiData>(std::make_unique<FlashApiDataReaderMotoSForm>(fileName));
}

} // namespace Nexolink

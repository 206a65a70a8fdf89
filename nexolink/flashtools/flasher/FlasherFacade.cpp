/*
 * Loads firmware and finds the flash-API data that goes with it, then starts the flash process
 * through the context. After firmware is loaded the header's API name is tried first, and the
 * default file fills in if no API data is there. Change events tell listeners about each load and
 * each new default name.
 */
#include "flashtools/flasher/FlasherFacade.h"

#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"

#include "common/Dbg.h"

namespace Nexolink {

using corvane::FlasherChangeEvent;
using corvane::WString;

namespace {
const char* yesNo(bool value)
{
    return value ? "true" : "false";
}
} // namespace

FlasherFacade::FlasherFacade(ProtocolNameSource protocolName) : protocolName_(std::move(protocolName))
{
    CORVANE_TRACE(protocolName_ ? protocolName_() : WString());
    // The flash-API files and their icons lie in a folder named after the protocol.
    finder_.setFormatString(WString(kProtocolNamePlaceholder) + BaseFlashApiFileNameFinder::defaultPattern());
}

void FlasherFacade::dispatch(int32_t call)
{
    FlasherChangeEvent event(call);
    dispatchEvent(event);
}

bool FlasherFacade::setFlashData(const WString& fileName, bool findFlashApiData)
{
    // If the factory gives no object, the context is left without firmware and loaded becomes
    // false.
    context_.setFlashData(FlashDataFactory::create(fileName), true);
    const bool loaded = context_.hasFlashData(false);
    WString folder = protocolName_ ? protocolName_() : WString();
    folder += kProtocolFolderSeparator;
    // Has to be set before the search by header, which builds its file name with this value.
    // Without a protocol name the folder is just the separator.
    finder_.addValue(WString(kProtocolNamePlaceholder), folder);
    if (loaded) {
        flashDataFilename_ = fileName;
        dispatch(FlasherChangeEvent::FLASH_DATA_LOADED);
        if (findFlashApiData) loadFlashApiDataByHeader();
    }
    // Does nothing if the search above, or an earlier load, has left API data in place.
    loadDefaultFlashApiData();
    return loaded;
}

// isDefault and usedFinder go into the trace and change nothing else.
bool FlasherFacade::setFlashApiDataInternal(const WString& fileName, bool isDefault, bool usedFinder)
{
    CORVANE_TRACE("setFlashApiDataInternal(Name: " + fileName + " , isDefault: " + yesNo(isDefault) +
                  " , UsedFlashApiFileNameFinder: " + yesNo(usedFinder) + ")");
    context_.setFlashApiData(FlashApiDataFactory::create(fileName), true);
    const bool loaded = context_.hasFlashApiData(false);
    if (loaded) {
        flashApiFilename_ = fileName;
        dispatch(FlasherChangeEvent::FLASH_API_DATA_LOADED);
    }
    return loaded;
}

// Returns true even if no file is loaded now; the name is kept for the next setFlashData or
// flashDevice.
bool FlasherFacade::setDefaultFlashApiDataFilename(const WString& fileName)
{
    defaultFlashApiDataFilename_ = fileName;
    dispatch(FlasherChangeEvent::DEFAULT_API_NAME_SET);
    loadDefaultFlashApiData();
    return true;
}

bool FlasherFacade::loadDefaultFlashApiData()
{
    if (context_.hasFlashData(false) && !hasFlashApiData() && hasDefaultFlashApiDataFilename())
        return setFlashApiDataInternal(defaultFlashApiDataFilename_, true, false);
    return false;
}

void FlasherFacade::loadFlashApiDataByHeader()
{
    if (!context_.hasFlashData(false)) return;
    const WString apiName = context_.getFlashData()->getHeader().getApiName();
    CORVANE_TRACE("DataHeaderApiName: " + apiName);
    // Firmware that names no API leaves the current API data alone.
    if (apiName.empty()) return;
    finder_.setDataHeaderApiName(apiName);
    const WString fileName = finder_.getResultApiFileName();
    setFlashApiDataInternal(fileName, false, false);
    CORVANE_TRACE(apiName + " , " + fileName);
}

WString FlasherFacade::getFlashApiDataIconFileName()
{
    if (!context_.hasFlashApiData(false)) throw FlashException(FlashError::NO_ICON_FILE);
    // The name comes from the API file in use, not from the firmware header, so the icon also
    // follows a file loaded by hand or by default.
    const WString apiName = finder_.extractDataHeaderApiName(flashApiFilename_);
    if (apiName.empty()) throw FlashException(FlashError::NO_ICON_FILE);
    return finder_.getIconFileNameFor(apiName, false);
}

std::shared_ptr<FlashProcess> FlasherFacade::flashDevice(FlashableDevice& device, bool checkCompatibility,
                                                         const FlashableDevice::BeforeStart& beforeStart)
{
    // Last chance for the default file, in case no API data has been loaded until now.
    loadDefaultFlashApiData();
    return context_.createFlashProcess(device, checkCompatibility, beforeStart);
}

} // namespace Nexolink

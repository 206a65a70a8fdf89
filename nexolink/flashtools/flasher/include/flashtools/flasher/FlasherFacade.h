#pragma once
// The one object behind a flasher: the loaded firmware and flash-API files
// and their names, a default flash-API file, the finder that derives a
// firmware's flash-API file (in a folder named after the protocol) and the
// icon of a flash-API file; it checks a firmware against a device and starts
// and cancels the device's flash. Each change of the loaded files is told to
// the listeners as a FlasherChangeEvent, synchronously on the caller's thread.
//
// Every operation runs on the thread of the flasher that owns the facade.

#include "flashtools/FlashApiFileNameFinder.h"
#include "flashtools/flasher/FlashContext.h"
#include "flashtools/flasher/FlasherChangeEvent.h"
#include "flashtools/flasher/FlasherServices.h"

#include "common/WString.h"

#include <memory>

namespace Nexolink {

class FlasherFacade : public corvane::FlasherChangeEventDispatcher {
public:
    static constexpr const char16_t* kProtocolNamePlaceholder = u"%PROTOCOL_NAME%";
    // Ends the protocol's folder name: this system's folder separator. With a
    // backslash, which names no folder here, the files would be looked for
    // under names holding a backslash, never in the protocol's folder (a
    // plainly wrong result).
    static constexpr char16_t kProtocolFolderSeparator = u'/';

    // The protocol name is asked for at each firmware load.
    explicit FlasherFacade(ProtocolNameSource protocolName = currentFlasherProtocolName);
    FlasherFacade(const FlasherFacade&) = delete;
    FlasherFacade& operator=(const FlasherFacade&) = delete;

    // Loads the firmware (throwing its file errors), then, when asked, the
    // flash-API file its header names, then the default one while still none
    // is loaded. True when firmware is loaded afterwards.
    bool setFlashData(const corvane::WString& fileName, bool findFlashApiData);
    bool setFlashApiData(const corvane::WString& fileName) { return setFlashApiDataInternal(fileName, false, false); }
    bool setDefaultFlashApiDataFilename(const corvane::WString& fileName);
    bool setFlashApiDataInternal(const corvane::WString& fileName, bool isDefault, bool usedFinder);
    bool loadDefaultFlashApiData();
    void loadFlashApiDataByHeader();

    bool hasFlashData() const { return context_.hasFlashData(false); }
    bool hasFlashApiData() const { return context_.hasFlashApiData(false); }
    bool hasDefaultFlashApiDataFilename() const { return !defaultFlashApiDataFilename_.empty(); }

    const std::shared_ptr<FlashData>& getFlashData() const { return context_.getFlashData(); }
    const std::shared_ptr<FlashApiData>& getFlashApiData() const { return context_.getFlashApiData(); }
    const corvane::WString& getFlashDataFilename() const { return flashDataFilename_; }
    const corvane::WString& getFlashApiFilename() const { return flashApiFilename_; }
    const corvane::WString& getDefaultFlashApiDataFilename() const { return defaultFlashApiDataFilename_; }
    FlashApiFileNameFinder& getFlashApiFileNameFinder() { return finder_; }

    // The icon file of the loaded flash-API file; FlashException 14 when none.
    corvane::WString getFlashApiDataIconFileName();

    // Loads the default flash-API file when due, checks and starts the
    // device's flash; returns the device's process. beforeStart is called
    // with the process before its worker starts.
    std::shared_ptr<FlashProcess> flashDevice(FlashableDevice& device, bool checkCompatibility,
                                              const FlashableDevice::BeforeStart& beforeStart = {});
    bool checkCompatibility(FlashableDevice& device, bool throwIfNot)
    {
        return context_.checkCompatibility(device, throwIfNot);
    }
    bool cancelFlash(FlashableDevice& device) { return context_.cancelFlash(device); }

private:
    void dispatch(int32_t call);

    FlashContext context_;
    FlashApiFileNameFinder finder_;
    corvane::WString defaultFlashApiDataFilename_;
    corvane::WString flashDataFilename_;
    corvane::WString flashApiFilename_;
    ProtocolNameSource protocolName_;
};

} // namespace Nexolink

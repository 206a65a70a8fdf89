#pragma once
// The flasher COM object: a client loads a firmware file and its flash-API
// file, checks them against a device, starts and cancels the device's flash
// and follows it through IFlasherEvent. The loaded files live in the
// object's FlasherFacade, the flash in the device's FlashProcess. A flash
// error is returned as its HRESULT and kept for getErrorText.
//
// Apartment-threaded: every method runs on the client's thread, and the
// events reach the sinks on that thread (FlasherEventRelay), in the order
// they happened, when the client pumps its apartment or before the method
// that raised them returns.

#include "flashtools/LastFlashExceptionMap.h"
#include "flashtools/flasher/FlashableDevice.h"
#include "flashtools/flasher/FlasherEventRelay.h"
#include "flashtools/flasher/FlasherFacade.h"

#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/Dispatch.h"
#include "typelib/IFlasher.h"

#include <memory>
#include <string>

namespace Nexolink {

class CFlasher : public qoma::com::DispatchImpl<IFlasher>, public qoma::com::ConnectionPointContainerImpl {
public:
    using ComInterfaces =
        qoma::com::Interfaces<IFlasher, qoma::com::As<IDispatch, IFlasher>, IConnectionPointContainer>;

    CFlasher();
    ~CFlasher();
    HRESULT finalConstruct();
    void finalRelease();

    HRESULT setFlashData(BSTR path) override;
    HRESULT setDefaultFlashApiData(BSTR path) override;
    HRESULT flashDevice(IFieldbusDevice* device, LONG checkCompatibility) override;
    HRESULT checkCompatibility(IFieldbusDevice* device) override;
    HRESULT showFlashDataContentsPrepair(LONG* length) override;
    // The buffer must be a BSTR with room for size characters (its length
    // plus the terminator), size at least 1: E_POINTER or E_INVALIDARG else.
    HRESULT showFlashDataContents(BSTR buffer, LONG size, BSTR* text) override;
    HRESULT cancelFlash(IFieldbusDevice* device) override;
    HRESULT getLastEventFlashState(IFlashProgressState** state) override;
    HRESULT getFlashProgressState(IFlashProgressState** state) override;
    HRESULT getFlashDataFilename(BSTR* name) override;
    HRESULT getFlashApiFilename(BSTR* name) override;
    HRESULT hasFlashData(LONG* ok) override;
    HRESULT hasFlashApiData(LONG* ok) override;
    HRESULT getFlashDataHeaderInfo(IFlashDataHeaderInfo** info) override;
    HRESULT setFlashApiData(BSTR path) override;
    HRESULT getDefaultFlashApiDataFilename(BSTR* name) override;
    HRESULT getFlashApiDataIconFileName(BSTR* name) override;
    HRESULT getFlasherApiFileFinder(IFlasherApiFileFinder** finder) override;
    HRESULT getErrorText(LONG hr, BSTR* text) override;

private:
    // Traces the member, runs the work at the COM boundary, then delivers
    // the events the work raised.
    template <class Work>
    HRESULT call(const char* member, Work&& work);
    void deliver(FlasherEventRelay::Event& event);
    qoma::com::ComPtr<IFlashProgressState> makeProgressState(const FlashProcessState& state);

    std::shared_ptr<FlasherFacade> facade_;
    std::shared_ptr<LastFlashExceptionMap> map_;
    std::shared_ptr<FlashProcess> flashProcess_;
    std::u16string contents_;
    qoma::com::ConnectionPoint events_;
    std::shared_ptr<FlasherEventRelay> relay_;
};

} // namespace Nexolink

/*
 * Declares the contract for flashing firmware: choosing the data and flash-API files, checking and
 * flashing a drive, cancelling, and asking for progress. Progress is handed out as separate
 * IFlashProgressState objects, both by the two query methods and with several of the flasher's
 * events. The members follow the order of their ids, but the gaps in the ids take up no vtable
 * slots.
 */
#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// The entry point of firmware flashing (dual); source of IFlasherEvent.
// Dispids 2, 3, 7 and 15 to 17 are not used.
struct IFlasher : IDispatch {
    virtual HRESULT setFlashData(BSTR path) = 0;                                       // 1
    virtual HRESULT setDefaultFlashApiData(BSTR path) = 0;                             // 4
    virtual HRESULT flashDevice(IFieldbusDevice* device, LONG checkCompatibility) = 0; // 5
    virtual HRESULT checkCompatibility(IFieldbusDevice* device) = 0;                   // 6
    virtual HRESULT showFlashDataContentsPrepair(LONG* length) = 0;                    // 8
    // The buffer is passed by value, so the caller keeps ownership of it; the resulting string
    // comes back through text and is the caller's to free.
    virtual HRESULT showFlashDataContents(BSTR buffer, LONG size, BSTR* text) = 0;     // 9
    virtual HRESULT cancelFlash(IFieldbusDevice* device) = 0;                          // 10
    virtual HRESULT getLastEventFlashState(IFlashProgressState** state) = 0;           // 11
    virtual HRESULT getFlashProgressState(IFlashProgressState** state) = 0;            // 12
    virtual HRESULT getFlashDataFilename(BSTR* name) = 0;                              // 13
    virtual HRESULT getFlashApiFilename(BSTR* name) = 0;                               // 14
    // The answer arrives through the pointer, so a caller must read it and not judge by the
    // HRESULT alone.
    virtual HRESULT hasFlashData(LONG* ok) = 0;                                        // 18
    virtual HRESULT hasFlashApiData(LONG* ok) = 0;                                     // 19
    virtual HRESULT getFlashDataHeaderInfo(IFlashDataHeaderInfo** info) = 0;           // 20
    virtual HRESULT setFlashApiData(BSTR path) = 0;                                    // 21
    virtual HRESULT getDefaultFlashApiDataFilename(BSTR* name) = 0;                    // 22
    virtual HRESULT getFlashApiDataIconFileName(BSTR* name) = 0;                       // 23
    virtual HRESULT getFlasherApiFileFinder(IFlasherApiFileFinder** finder) = 0;       // 24
    // Failure codes are negative when held in a LONG: component error 5 is 0x80040005, which is
    // -2147221499.
    virtual HRESULT getErrorText(LONG hr, BSTR* text) = 0;                             // 25
};
QOMA_COM_INTERFACE_ID(IFlasher, "{E8B4E203-C6F8-407D-A6A2-B7E2299A763C}")
const qoma::com::DispatchTable<IFlasher>& dispatchTableOf(std::type_identity<IFlasher>);

} // namespace Nexolink

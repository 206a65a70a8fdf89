/*
 * Declares the contract through which clients read a drive's identity, access its parameters, run
 * an upload and fetch error details. Results come back through the last pointer argument, while
 * the HRESULT tells whether the call worked. Ids are written in decimal here, and vtable position
 * and id drift apart, so neither can be derived from the other.
 */
#pragma once
#include "typelib/Forward.h"

namespace Nexolink {

// One connected drive (dual); source of IFieldbusDeviceEvent. Dispid 15 is
// not used.
struct IFieldbusDevice : IDispatch {
    virtual HRESULT get_vendorName(BSTR* pVal) = 0;                                           // 1
    virtual HRESULT get_productCode(BSTR* pVal) = 0;                                          // 2
    virtual HRESULT get_deviceVersion(BSTR* pVal) = 0;                                        // 3
    // Index and subindex are signed 16-bit values, so an index above 0x7FFF arrives as a negative
    // number: 0x9000 is passed as -28672. An implementation has to convert to unsigned before
    // using it.
    virtual HRESULT get_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG* pValue) = 0; // 4
    // Has an id of its own, 5, and so is not the put half of id 4, unlike ignoreErrors, whose get
    // and put share 7.
    virtual HRESULT set_Parameter(SHORT size, SHORT index, SHORT subIndex, LONG value) = 0;   // 5
    virtual HRESULT get_uniqueId(LONG* pVal) = 0;                                             // 6
    virtual HRESULT get_ignoreErrors(LONG* pVal) = 0;                                         // 7
    virtual HRESULT put_ignoreErrors(LONG newVal) = 0;                                        // 7
    virtual HRESULT startUpload() = 0;                                                        // 8
    virtual HRESULT stopUpload() = 0;                                                         // 9
    virtual HRESULT get_uploadBuffer(BSTR* pVal) = 0;                                         // 10
    virtual HRESULT get_uploadErrorText(LONG errorNumber, BSTR* pVal) = 0;                    // 11
    virtual HRESULT get_lastErrorCode(LONG* pVal) = 0;                                        // 12
    virtual HRESULT get_lastErrorString(BSTR* pVal) = 0;                                      // 13
    virtual HRESULT get_motorType(BSTR* pVal) = 0;                                            // 14
    // Follows id 14 directly in the vtable; the gap at 15 leaves no empty slot.
    virtual HRESULT get_serialNumber(BSTR* pVal) = 0;                                         // 16
    virtual HRESULT get_deviceDate(BSTR* pVal) = 0;                                           // 17
    virtual HRESULT get_familyCode(BSTR* pVal) = 0;                                           // 18
    virtual HRESULT get_flashCompatibilityValue(LONG* pVal) = 0;                              // 19
};
QOMA_COM_INTERFACE_ID(IFieldbusDevice, "{32A6D2AF-BD5F-4E04-9B16-3459B4C22D7D}")
const qoma::com::DispatchTable<IFieldbusDevice>& dispatchTableOf(std::type_identity<IFieldbusDevice>);

} // namespace Nexolink

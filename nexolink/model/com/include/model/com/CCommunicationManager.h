#pragma once
// The COM class of the communication manager: a thin wrapper over the
// process-wide CommunicationManager, with no data of its own. The server
// makes one object per module (singleton class factory), which every client
// of the process shares.

#include "com/ComObject.h"
#include "com/ErrorInfo.h"
#include "common/WString.h"
#include "model/com/HandOut.h"
#include "typelib/ICommunicationManager.h"

namespace Nexolink {

class CFieldbusInterface;

class CCommunicationManager : public qoma::com::DispatchImpl<ICommunicationManager>, public ISupportErrorInfo {
public:
    using ComInterfaces = qoma::com::Interfaces<ICommunicationManager, qoma::com::As<IDispatch, ICommunicationManager>,
                                                ISupportErrorInfo>;
    // The component error number of "no data path is set".
    static constexpr uint16_t kNoDataPath = 0x0201;

    CCommunicationManager();
    ~CCommunicationManager();

    HRESULT get_versionstring(BSTR* pVal) override;
    HRESULT get_protocolName(BSTR* pVal) override;
    HRESULT put_protocolName(BSTR newVal) override;
    // The manager's count of the protocol's hardware: S_OK, with 0 for a name
    // that is no protocol and for "ModbusTCP".
    HRESULT get_numberOfInterfaceInfos(BSTR protocolName, LONG* pVal) override;
    // S_OK, 0x80040701/0x80040702 from the manager, or the failure to make
    // the COM object (the interface is discarded); *fieldbusInterface is
    // null on every failure.
    HRESULT create_emptyFieldbusInterface(IFieldbusInterface** fieldbusInterface) override;
    HRESULT get_numberOfFieldbusInterfaces(LONG* pVal) override;
    HRESULT get_dataPath(BSTR* pVal) override;
    // Always S_OK; a failure to load the error texts goes into the error info.
    HRESULT put_dataPath(BSTR newVal) override;
    // 0x80040201 while no data path is set, else a new debug manager object.
    HRESULT get_DebugManager(IDebugManager** debugManager) override;
    HRESULT get_numberOfFieldbusProtocols(LONG* pVal) override;
    HRESULT get_fieldbusProtocolName(LONG protocolNumber, BSTR* pVal) override;
    HRESULT get_lastSettingsPath(BSTR* pVal) override;
    HRESULT put_lastSettingsPath(BSTR newVal) override;
    HRESULT get_errorTextFor(LONG errorNumber, BSTR* pVal) override;
    // E_POINTER for a null out argument, E_INVALIDARG for a number outside
    // the current protocol's hardware list, or the failure to make an
    // interface of that protocol (0x80040701 while none is chosen). Every
    // call lists the hardware afresh.
    HRESULT get_interfaceInfo(LONG interfaceInfoNumber, IInterfaceInfo** pVal) override;
    HRESULT create_emptyNetworkScanFieldbusInterface(IFieldbusInterface** fieldbusInterface) override;
    // S_OK with the chosen name; E_FAIL and an empty text, without error
    // info, when cancelled or when no dialog can be shown.
    HRESULT displaySelectProtocolDialog(BSTR pathTranslationFile, BSTR* protocolName) override;
    HRESULT get__NewEnum(IUnknown** pVal) override;

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // How the interface objects are made (a test stands in a failing one).
    void setInterfaceMaker(ObjectMaker<CFieldbusInterface> maker) { interfaceMaker_ = maker; }

private:
    HRESULT createFieldbusInterface(bool networkScan, IFieldbusInterface** out);

    ObjectMaker<CFieldbusInterface> interfaceMaker_;
};

} // namespace Nexolink

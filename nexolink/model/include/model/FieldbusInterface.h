#pragma once
// One bus connection of one protocol: the available hardware interfaces of
// its kind and the one selected, the protocol object that talks over it, the
// devices connected through it, node guarding, its connection dialog and
// its branch of the settings file. The kinds (Modbus RS485, Modbus TCP, the
// maker's RS485, CAN, DeviceNet) fill in the hardware list and their own
// settings.
//
// Threads: every operation runs on the client's thread except those the
// node-guard worker calls (the guard list under the re-entrant node-guard
// lock, nodeGuardTimeout, removeFieldbusDevice) and those the scan worker
// calls (scanId: a whole connect, as a client's, settings writes included).
// The device list, the scanned devices and the scan observers have locks of
// their own, the settings document the process's settings lock; the client
// makes no connect of its own on an interface while it scans.
// Lock order: the process-wide scan lock, node-guard lock, device-list lock,
// a device's lock. The settings lock is taken with none of these held.

#include "com/Apartment.h"
#include "com/HResult.h"
#include "common/WString.h"
#include "common/XmlDom.h"
#include "model/DialogSeam.h"
#include "model/LockedSettingsDocument.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <mutex>
#include <vector>

namespace Nexolink {

class FieldbusDevice;
class FieldbusProtocol;
class HardwareInterface;
class NodeGuardThread;

// A settings save whose file could not be written: the document's error code
// and reason (code 0 and no reason when it gave none), and the file.
struct SettingsSaveFailure {
    int32_t code = 0;
    corvane::WString fileName;
    corvane::WString reason;
};

class FieldbusInterface : public ConnectionDialogTarget {
public:
    static constexpr int32_t kShowCommand = 5;
    static constexpr int32_t kDefaultNodeGuardInterval = 5000; // milliseconds
    static constexpr const char* kVersionText = "version of FieldbusInterface hardware";

    // Settings keys of every interface, in its branch of the settings file.
    static constexpr const char* kKeyBaudrate = "Baudrate";
    static constexpr const char* kKeyInterfaceId = "InterfaceID";
    static constexpr const char* kKeyDeviceAddress = "DeviceAddress";
    static constexpr const char* kKeyNodeGuardEnabled = "NodeGuard/Enabled";
    static constexpr const char* kKeyNodeGuardInterval = "NodeGuard/Interval";
    static constexpr const char* kKeyDontShow = "DontShow";
    static constexpr const char* kKeyScanRange = "ScanRange";

    // Stops node guarding, unhooks the devices that still live (their later
    // accesses fail cleanly) and leaves the manager's list.
    ~FieldbusInterface() override;
    FieldbusInterface(const FieldbusInterface&) = delete;
    FieldbusInterface& operator=(const FieldbusInterface&) = delete;

    // Prepares the next connect (0 keeps the stored address): shows the
    // connection dialog when wanted and applies the selection.
    virtual HRESULT initialize(int32_t address);
    // Opens the hardware interface when needed and makes the device (not yet listed).
    virtual HRESULT createDevice(std::unique_ptr<FieldbusDevice>& holder, int32_t address);
    virtual void removeFieldbusDevice(FieldbusDevice* device);
    // interval 0: the interface's node-guard interval.
    virtual HRESULT enableNodeGuard(FieldbusDevice* device, int32_t interval);
    virtual HRESULT disableNodeGuard(FieldbusDevice* device);
    virtual corvane::WString getCommunicationParameters();
    virtual int32_t checkLastSettings() const { return lastSettingsValid_; }
    virtual void readSettings();
    // Writes the interface's settings into the settings document and the
    // document to its file in one pass; what failed when the file could not
    // be written. Nothing is written without a settings document.
    std::optional<SettingsSaveFailure> writeSettings();
    // Hands the kind's connection settings to the selected hardware interface.
    virtual void setHardwareParameters() = 0;
    // What follows the hardware's rate in the communication parameters, so
    // that they read as the kind's own rate texts do ("125k" on a CAN bus).
    virtual const char* rateTextUnit() const { return ""; }

    HRESULT setCommunicationParameters();
    // Gives back the wait cursor that initialize set once the dialog was
    // through; the connect it prepared calls this when it returns.
    void restoreCursor() { waitCursor_.reset(); }

    corvane::WString getVersionString() const { return corvane::WString(kVersionText); }
    corvane::WString getProtocolName() const { return protocolName_; }
    FieldbusProtocol* getFieldbusProtocol() const { return protocol_.get(); }
    // A share for a device the caller makes itself; the interface stays the owner.
    std::shared_ptr<FieldbusProtocol> shareFieldbusProtocol() const { return protocol_; }
    bool isNetworkScan() const { return networkScan_; }

    void addFieldbusDevice(FieldbusDevice* device);
    int32_t getNumberOfFieldbusDevices() const;
    FieldbusDevice* getFieldbusDevice(uint32_t index) const;
    int32_t findFieldbusDeviceUniqueId(int32_t id) const;

    // Node guarding, for the worker.
    void removeNodeGuardDevice(FieldbusDevice* device);
    std::recursive_mutex& getNodeGuardMutex() { return nodeGuardMutex_; }
    // A copy of the guarded devices.
    std::vector<FieldbusDevice*> getNodeGuardDevices();
    // A guarded device stopped answering: off both lists, then reported once.
    void nodeGuardTimeout(FieldbusDevice* device);
    NodeGuardThread& getNodeGuardThread() { return *nodeGuardThread_; }

    // Network scan, at most one per process (NetworkScanThread), over the
    // ids of the scan range at the start. Every step and the finish reach
    // the COM window (ModelMessage::kScanStepped, kScanFinished) and the
    // observers.
    // S_OK, or 0x8004040B while a scan of any interface runs.
    HRESULT startNetworkScan();
    // Stops the process's scan (the id being connected ends first) and
    // waits for it: S_OK, or 0x8004040C when the process holds none.
    HRESULT stopNetworkScan();
    // The scan under the progress dialog of the manager's dialog factory,
    // modal: S_OK when it finished, 0x80040403 after Cancel (the scan stopped
    // first; found devices stay), 0x8004040D when the dialog cannot be shown.
    HRESULT startNetworkScanWithDialog();
    // True while a scan started by this interface runs.
    bool isNetworkScanRunning() const;
    // The devices the scans found since the last call, handed over: they are
    // listed on this interface and guarded as a client's connect leaves
    // them, so the caller only wraps them. Those never taken go with the
    // interface.
    std::vector<std::unique_ptr<FieldbusDevice>> takeScannedDevices();
    // The scan range under the range dialog: range comes in as the text to
    // show (taken when valid, else the last edited one) and receives the
    // accepted text, which is applied and saved. S_OK, or 0x80040403 after
    // Cancel or when the dialog cannot be shown (range unchanged).
    // A failed save of the accepted range goes to saveFailure when given.
    HRESULT editScanRange(corvane::WString& range, std::optional<SettingsSaveFailure>* saveFailure = nullptr);

    // For the scan worker: one id connected as a client's connect does (no
    // dialog; the settings written after the device was made and again at
    // the end), the device kept when it answers, the step reported.
    void scanId(int32_t id);

    void addNetworkScanObserver(NetworkScanObserver* observer);
    void removeNetworkScanObserver(NetworkScanObserver* observer);
    void networkScanStepped(int32_t id, int32_t success);
    void networkScanFinished();

    corvane::WString getScanRange() const;
    corvane::WString getDefaultScanRange() const;
    HRESULT setScanRange(const corvane::WString& range);

    void setForceShowDialog(int32_t flag) { forceShowDialog_ = flag; }
    int32_t getForceShowDialog() const { return forceShowDialog_; }
    void setDontShowDialog(int32_t flag);
    int32_t getNodeGuardEnabled() const { return nodeGuardEnabled_; }
    int32_t getNodeGuardInterval() const { return nodeGuardInterval_; }
    int32_t getDeviceAddress() const { return deviceAddress_; }
    int32_t getBaudrateIndex() const { return baudrateIndex_; }
    int32_t getSelectedInterfaceIndex() const { return selectedInterface_; }
    bool isInterfaceOpen() const { return interfaceOpen_; }
    bool isConnected() const { return connected_; }

    int32_t getNumberOfHardwareInterfaces() const { return static_cast<int32_t>(hardwareInterfaces_.size()); }
    std::shared_ptr<HardwareInterface> getHardwareInterface(uint32_t index) const;
    std::vector<std::shared_ptr<HardwareInterface>> getHardwareInterfaces() const { return hardwareInterfaces_; }
    std::shared_ptr<HardwareInterface> getSelectedHardwareInterface() const;

    // The COM object's window that receives the node-guard and scan messages.
    void setComWindow(qoma::com::WindowHandle window) { window_ = window; }

    // The connection dialog's view (ConnectionDialogTarget); kinds add their fields.
    ConnectionDialogData connectionDialogData() const override;
    void applyConnectionDialogData(const ConnectionDialogData& data) override;

protected:
    // With the protocol the protocol factory makes for the name.
    FieldbusInterface(const corvane::WString& protocolName, bool networkScan);
    // With a protocol of the caller's (tests, and kinds that make their own).
    FieldbusInterface(const corvane::WString& protocolName, bool networkScan,
                      std::shared_ptr<FieldbusProtocol> protocol);
    // The last step of each kind's constructor: the connection dialog from
    // the manager's dialog factory, then readSettings.
    void completeConstruction();
    // Appends the paths that a prototype transport lists; a standard
    // exception leaves the list as far as it got.
    void addHardwareInterfaces(HardwareInterface& prototype);
    void addHardwareInterface(std::shared_ptr<HardwareInterface> hardwareInterface);

    // The settings document under its lock, and this interface's branch;
    // false without a document. Held no longer than one read or write pass.
    LockedSettingsDocument settingsDocument(corvane::WString& branch) const;
    // The protocol's baud-rate text at the index; false when the index is outside the list.
    bool baudrateText(int32_t index, corvane::WString& text) const;
    std::vector<corvane::WString> baudrates() const;
    // The settings of the interface's kind, written by writeSettings after
    // the common ones, before the file is written.
    virtual void writeOwnSettings(corvane::XmlDom& document, const corvane::WString& branch);
    // Writes "Baudrate" from the chosen index; nothing (and a trace) when it is outside the list.
    void writeBaudrate(corvane::XmlDom& document, const corvane::WString& branch) const;
    // The line format at the index split at ","; false when the index is outside the list.
    static bool lineFormatParts(const std::vector<corvane::WString>& formats, int32_t index,
                                std::vector<corvane::WString>& parts);
    // Position of the joined line format in the list, else of the default.
    static int32_t lineFormatPosition(const std::vector<corvane::WString>& formats, const corvane::WString& joined,
                                      const corvane::WString& fallback);

    const std::shared_ptr<FieldbusProtocol>& protocol() const { return protocol_; }
    bool hasConnectionDialog() const { return dialog_ != nullptr; }
    // Stops the process's scan and, when it is this interface's, joins and
    // drops it. Every kind calls it first in its destructor: the worker
    // calls the kind's own operations, which must not run while the kind
    // goes.
    void endNetworkScan();

    int32_t deviceAddress_ = 0;
    std::vector<std::shared_ptr<HardwareInterface>> hardwareInterfaces_;
    int32_t selectedInterface_ = -1;
    int32_t baudrateIndex_ = -1;
    int32_t lastSettingsValid_ = 0;
    // The stored "InterfaceID" when it named no present hardware interface
    // (say a COM link that went with its drive): the first one is selected
    // instead, the dialog shows that before the connect, and the stored id
    // is kept until the user confirms a choice there.
    std::optional<int32_t> missingStoredInterface_;

private:
    HRESULT applySelection();
    // initialize, with the connection dialog's step only when mayShowDialog.
    HRESULT prepareConnect(int32_t address, bool mayShowDialog);
    static HRESULT code(uint16_t number);

    int32_t nodeGuardEnabled_ = 1;
    int32_t nodeGuardInterval_ = kDefaultNodeGuardInterval;
    std::atomic<bool> interfaceOpen_{false};
    std::atomic<bool> connected_{false};
    int32_t dontShow_ = 0;
    const corvane::WString protocolName_;
    const bool networkScan_;
    std::shared_ptr<FieldbusProtocol> protocol_;
    std::unique_ptr<ConnectionDialog> dialog_;
    std::atomic<int32_t> forceShowDialog_{0};
    std::atomic<qoma::com::WindowHandle> window_{0};

    mutable std::mutex devicesMutex_;
    std::vector<FieldbusDevice*> devices_;

    std::recursive_mutex nodeGuardMutex_;
    std::vector<FieldbusDevice*> nodeGuardDevices_;
    std::unique_ptr<NodeGuardThread> nodeGuardThread_;

    std::mutex scanObserversMutex_;
    std::vector<NetworkScanObserver*> scanObservers_;
    mutable std::mutex scannedMutex_;
    std::vector<std::unique_ptr<FieldbusDevice>> scannedDevices_;
    corvane::WString editedRange_; // the range dialog's text between showings
    // Held from initialize through the opening of the port and the drive's
    // identification until the connect gives it back.
    std::unique_ptr<WaitCursorHold> waitCursor_;
};

} // namespace Nexolink

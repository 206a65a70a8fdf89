#pragma once
// What the object model needs of its dialogs. The interfaces call the dialogs
// through these classes only, so the model carries no widget code: the Qt
// dialogs (model/dialogs) implement DialogFactory, and the component hands
// that factory to the communication manager when it is assembled. Without a
// factory no dialog is shown (NoDialogs).

#include "common/WString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nexolink {

// A connection dialog's view of its interface: what it shows and, on OK,
// what it writes back. One field set for every protocol; a dialog uses the
// fields its protocol has.
struct ConnectionDialogData {
    // Shown, read-only.
    corvane::WString protocolName;
    std::vector<corvane::WString> baudrates;          // the protocol's baud-rate texts in order
    std::vector<corvane::WString> hardwareInterfaces; // names of the ports or adapters in list order
    std::vector<corvane::WString> lineFormats;        // serial protocols: e.g. "N,8,1"; empty otherwise
    bool protocolOfExpectedClass = true; // false: the dialog writes "Invalid cast" and leaves its own fields
    int32_t minimumAddress = 0;
    int32_t maximumAddress = 0;
    int32_t leastNodeGuardSeconds = 1;
    int32_t greatestNodeGuardSeconds = 10;
    // The stored hardware interface that is not present now, named for the
    // user ("COM6"); empty when the stored one was found or none was stored.
    corvane::WString missingStoredInterface;

    // Edited; written back only on OK.
    int32_t selectedInterface = 0;
    int32_t baudrateIndex = 0;
    int32_t lineFormatIndex = 0;
    int32_t deviceAddress = 0;
    int32_t nodeGuardEnabled = 1;
    int32_t nodeGuardInterval = 0; // milliseconds
    int32_t dontShow = 0;
    // DeviceNet
    int32_t clientMacId = 0;
    int32_t dncStartTimeout = 0;
    int32_t autobaudNumTry = 0;
    // Modbus TCP: the IP address as the decimal text of its unsigned number
    // (socket byte order), and the port text.
    corvane::WString ipAddress;
    corvane::WString ethernetPort;
};

// The interface a connection dialog edits.
class ConnectionDialogTarget {
public:
    virtual ~ConnectionDialogTarget() = default;
    virtual ConnectionDialogData connectionDialogData() const = 0;
    // Called on OK only; Cancel changes nothing.
    virtual void applyConnectionDialogData(const ConnectionDialogData& data) = 0;
};

// One connection dialog, owned by its interface and shown any number of times.
class ConnectionDialog {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kNotShown = -1; // the dialog could not be shown

    virtual ~ConnectionDialog() = default;
    // With forceShow != 1 and the don't-show flag set: kOk without a window.
    // Otherwise modal on the calling thread; kOk, kCancel or kNotShown (no
    // running Qt application, or a thread other than the one running it).
    virtual int displayDialog(int forceShow, int showCommand) = 0;
    virtual void setDontShowDialog(int flag) = 0;
    virtual void setDisplayedFirstTime(int flag) = 0;
};

// Receives the steps of a network scan. Called on the scan thread, under the
// interface's observer lock: an observer only posts to its own thread and
// never calls back into the interface from these.
class NetworkScanObserver {
public:
    virtual ~NetworkScanObserver() = default;
    virtual void networkScanStepped(int32_t id, bool found) = 0;
    virtual void networkScanFinished() = 0;
};

// What the scan dialogs need of the interface that scans.
class NetworkScanTarget {
public:
    virtual ~NetworkScanTarget() = default;
    virtual corvane::WString scanProtocolName() const = 0;
    // Number of ids in the current scan range.
    virtual int32_t scanRangeSize() const = 0;
    virtual bool isValidScanRange(const corvane::WString& range) const = 0;
    // The protocol's minimum and maximum address joined by "-".
    virtual corvane::WString defaultScanRange() const = 0;
    // S_OK, or the refusal (0x8004040B while another scan runs).
    virtual int32_t startNetworkScan() = 0;
    // Stops the process-wide scan when one runs and waits for it.
    virtual void stopNetworkScan() = 0;
    virtual void addNetworkScanObserver(NetworkScanObserver* observer) = 0;
    virtual void removeNetworkScanObserver(NetworkScanObserver* observer) = 0;
};

// The wait cursor, shown for as long as this lives.
class WaitCursorHold {
public:
    virtual ~WaitCursorHold() = default;
};

class DialogFactory {
public:
    virtual ~DialogFactory() = default;
    // The wait cursor for the calling thread until the hold goes (released
    // on the same thread); none where this thread shows no cursor.
    virtual std::unique_ptr<WaitCursorHold> holdWaitCursor() { return nullptr; }
    // None for a protocol without a connection dialog.
    virtual std::unique_ptr<ConnectionDialog> createConnectionDialog(ConnectionDialogTarget& target,
                                                                     const corvane::WString& protocolName,
                                                                     bool networkScan) = 0;
    // The protocol selection dialog, modal, with its labels from the
    // dictionary at translationFile (the component's own when empty),
    // starting on the name selected holds (the current protocol): kOk with
    // the chosen name in selected, kCancel, or kNotShown.
    virtual int showSelectProtocolDialog(const corvane::WString& translationFile,
                                         const std::vector<corvane::WString>& protocolNames,
                                         corvane::WString& selected) = 0;
    // The range dialog, modal: kOk with the accepted text in range, kCancel,
    // or kNotShown.
    virtual int showRangeDialog(NetworkScanTarget& target, corvane::WString& range) = 0;
    // Runs the scan under the progress dialog: S_OK when it finished,
    // 0x80040403 after Cancel (the scan stopped first), 0x8004040D when the
    // dialog could not be made.
    virtual int32_t runScanWithProgressDialog(NetworkScanTarget& target) = 0;
};

// The factory of a component without dialogs: nothing is ever shown.
class NoDialogs final : public DialogFactory {
public:
    std::unique_ptr<ConnectionDialog> createConnectionDialog(ConnectionDialogTarget&, const corvane::WString&,
                                                             bool) override
    {
        return nullptr;
    }
    int showSelectProtocolDialog(const corvane::WString&, const std::vector<corvane::WString>&,
                                 corvane::WString&) override
    {
        return ConnectionDialog::kNotShown;
    }
    int showRangeDialog(NetworkScanTarget&, corvane::WString&) override { return ConnectionDialog::kNotShown; }
    int32_t runScanWithProgressDialog(NetworkScanTarget&) override { return static_cast<int32_t>(0x8004040D); }
};

} // namespace Nexolink

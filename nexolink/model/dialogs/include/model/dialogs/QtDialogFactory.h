#pragma once
// The object model's dialogs on Qt Widgets. Every dialog is shown modally on
// the calling thread, and only when a QApplication runs on that thread;
// otherwise the caller gets kNotShown (the scan, 0x8004040D) and nothing is
// shown.

#include "DialogServices.h"

#include "model/DialogSeam.h"

#include <chrono>
#include <memory>

namespace Nexolink::dialogs {

class QtDialogFactory final : public DialogFactory {
public:
    // translations gives the component's translation dictionary at each
    // showing; messages shows the dialogs' refusals.
    QtDialogFactory(TranslationSource translations, std::shared_ptr<DialogMessages> messages);
    // The component's own: its environment's dictionary, Qt message boxes.
    static std::unique_ptr<QtDialogFactory> forComponent();

    std::unique_ptr<ConnectionDialog> createConnectionDialog(ConnectionDialogTarget& target,
                                                             const corvane::WString& protocolName,
                                                             bool networkScan) override;
    // selected comes in as the current protocol, whose row is preselected.
    int showSelectProtocolDialog(const corvane::WString& translationFile,
                                 const std::vector<corvane::WString>& protocolNames,
                                 corvane::WString& selected) override;
    int showRangeDialog(NetworkScanTarget& target, corvane::WString& range) override;
    int32_t runScanWithProgressDialog(NetworkScanTarget& target) override;
    // The application's override cursor, only on the thread that runs it.
    std::unique_ptr<WaitCursorHold> holdWaitCursor() override;

    // Test seam: the delay between the scan's end and the progress dialog's close.
    void setScanFinishedDelay(std::chrono::milliseconds delay) { scanFinishedDelay_ = delay; }

private:
    std::shared_ptr<DialogServices> services_;
    std::chrono::milliseconds scanFinishedDelay_;
};

} // namespace Nexolink::dialogs

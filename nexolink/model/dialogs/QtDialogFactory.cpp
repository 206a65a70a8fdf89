/*
 * Creates the component's dialogs and turns each modal run into a result code for the caller.
 * Dialogs of one factory draw on the same DialogServices. The modal methods follow one path:
 * refuse when no dialog can be shown, build the dialog on the stack, run it, and copy an answer
 * out only after acceptance, so a cancelled run leaves the caller's text as it was. A connection
 * dialog is handed to the caller instead of being run here.
 */
#include "QtDialogFactory.h"

#include "DialogHost.h"
#include "DialogIds.h"
#include "QtConnectionDialog.h"
#include "RangeDialog.h"
#include "ScanProgressDialog.h"
#include "SelectProtocolDialog.h"

#include "common/Dbg.h"
#include "environment/ComponentEnvironment.h"

#include <QApplication>

namespace Nexolink::dialogs {

namespace {

// The member sets the cursor on construction and restores it on destruction, so the owner of the
// hold decides when it ends.
class QtWaitCursorHold final : public WaitCursorHold {
    WaitCursor cursor_;
};

// Modal, owned by the window active at the call.
int runModal(QDialog& dialog)
{
    // The flags are passed again because setParent with a parent alone resets them, and the dialog
    // would be embedded in its owner instead of staying a window. Without an active window it
    // stays parentless.
    if (QWidget* owner = QApplication::activeWindow()) dialog.setParent(owner, dialog.windowFlags());
    return dialog.exec();
}

} // namespace

QtDialogFactory::QtDialogFactory(TranslationSource translations, std::shared_ptr<DialogMessages> messages)
    : services_(std::make_shared<DialogServices>()), scanFinishedDelay_(ScanProgressDialog::kFinishedDelay)
{
    services_->translations = std::move(translations);
    services_->messages = messages ? std::move(messages) : std::make_shared<QtDialogMessages>();
}

std::unique_ptr<QtDialogFactory> QtDialogFactory::forComponent()
{
    // A function rather than a dictionary, so the environment is asked anew for each translator.
    return std::make_unique<QtDialogFactory>([] { return ComponentEnvironment::getInstance().getTranslationDom(); },
                                             std::make_shared<QtDialogMessages>());
}

std::unique_ptr<ConnectionDialog> QtDialogFactory::createConnectionDialog(ConnectionDialogTarget& target,
                                                                          const corvane::WString& protocolName,
                                                                          bool networkScan)
{
    CORVANE_TRACE("create(" + protocolName + ")");
    ParameterDialogMaker maker = parameterDialogMakerFor(protocolName);
    if (!maker) return nullptr;
    return std::make_unique<QtConnectionDialog>(target, networkScan, std::move(maker), services_,
                                                dialogScopePrefixFor(protocolName));
}

std::unique_ptr<WaitCursorHold> QtDialogFactory::holdWaitCursor()
{
    if (!canShowDialogs()) return nullptr;
    return std::make_unique<QtWaitCursorHold>();
}

int QtDialogFactory::showSelectProtocolDialog(const corvane::WString& translationFile,
                                              const std::vector<corvane::WString>& protocolNames,
                                              corvane::WString& selected)
{
    CORVANE_TRACE("displayDialog");
    if (!canShowDialogs()) return ConnectionDialog::kNotShown;
    Translator translator = translationFile.empty() ? services_->translator() : Translator::fromFile(translationFile);
    SelectProtocolDialog dialog(std::move(translator), protocolNames, selected);
    if (runModal(dialog) != QDialog::Accepted) return ConnectionDialog::kCancel;
    // OK without a selected row gives an empty name here, still reported as kOk.
    selected = dialog.selectedProtocol();
    return ConnectionDialog::kOk;
}

int QtDialogFactory::showRangeDialog(NetworkScanTarget& target, corvane::WString& range)
{
    CORVANE_TRACE("displayDialog");
    if (!canShowDialogs()) return ConnectionDialog::kNotShown;
    RangeDialog dialog(services_->translator(), target, range);
    if (runModal(dialog) != QDialog::Accepted) return ConnectionDialog::kCancel;
    range = dialog.range();
    return ConnectionDialog::kOk;
}

int32_t QtDialogFactory::runScanWithProgressDialog(NetworkScanTarget& target)
{
    CORVANE_TRACE("startNetworkScanWithDialog");
    if (!canShowDialogs()) return kScanDialogUnavailable;
    ScanProgressDialog dialog(services_->translator(), target);
    dialog.setFinishedDelay(scanFinishedDelay_);
    if (runModal(dialog) == QDialog::Accepted) return 0;
    // Reached when the dialog ends in any way but the finish report's acceptance. The dialog is
    // still a registered observer here and leaves the target only when destroyed at return.
    target.stopNetworkScan();
    return kScanCancelled;
}

} // namespace Nexolink::dialogs

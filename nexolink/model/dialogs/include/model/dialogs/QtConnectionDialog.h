#pragma once
// A connection dialog as the object model holds it: it keeps the interface,
// the protocol's dialog kind and the don't-show flag, and builds the Qt
// dialog afresh at every showing (so it can be made without a running Qt
// application, and every showing fills the controls from the interface anew).

#include "DialogServices.h"
#include "ParameterDialogBase.h"

#include "model/DialogSeam.h"

#include <functional>
#include <memory>

namespace Nexolink::dialogs {

using ParameterDialogMaker = std::function<std::unique_ptr<ParameterDialogBase>(
    ConnectionDialogTarget&, bool networkScan, std::shared_ptr<DialogServices>)>;

class QtConnectionDialog final : public ConnectionDialog {
public:
    // scopePrefix: what the dialog's trace scopes put before their names.
    QtConnectionDialog(ConnectionDialogTarget& target, bool networkScan, ParameterDialogMaker maker,
                       std::shared_ptr<DialogServices> services, const char* scopePrefix = "");

    int displayDialog(int forceShow, int showCommand) override;
    void setDontShowDialog(int flag) override { dontShowDialog_ = flag != 0; }
    void setDisplayedFirstTime(int flag) override;

    bool dontShowDialog() const { return dontShowDialog_; }
    // The Qt dialog a showing would run, not yet shown: for tests that
    // drive it with show() instead of a modal loop.
    std::unique_ptr<ParameterDialogBase> makeWidget();

private:
    ConnectionDialogTarget& target_;
    const bool networkScan_;
    ParameterDialogMaker maker_;
    std::shared_ptr<DialogServices> services_;
    const char* scopePrefix_;
    bool dontShowDialog_ = false;
    int displayedFirstTime_ = 1; // kept for the interface; nothing reads it
};

// The maker of the protocol's dialog; none for a protocol without one.
ParameterDialogMaker parameterDialogMakerFor(const corvane::WString& protocolName);
// What the protocol's dialog puts before the names of its trace scopes.
const char* dialogScopePrefixFor(const corvane::WString& protocolName);

} // namespace Nexolink::dialogs

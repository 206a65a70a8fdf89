#pragma once
// The scan range: OK takes the text only when the protocol accepts it;
// otherwise the dialog stays open and names the default range.

#include "AbstractDialog.h"

#include "model/DialogSeam.h"

namespace Nexolink::dialogs {

class RangeDialog final : public AbstractDialog {
    Q_OBJECT
public:
    RangeDialog(Translator translator, NetworkScanTarget& target, corvane::WString range, QWidget* parent = nullptr);

    const corvane::WString& range() const { return range_; }

protected:
    void fillControls() override;
    void accept() override;

private:
    NetworkScanTarget& target_;
    corvane::WString range_;
};

} // namespace Nexolink::dialogs

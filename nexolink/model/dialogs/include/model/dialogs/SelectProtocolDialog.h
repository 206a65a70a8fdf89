#pragma once
// The protocol selection: the protocols' translated names, sorted, one row
// each; OK hands back the protocol name of the selected row (empty with no
// row selected).

#include "AbstractDialog.h"

#include "common/WString.h"

#include <vector>

class QTreeWidget;

namespace Nexolink::dialogs {

class SelectProtocolDialog final : public AbstractDialog {
    Q_OBJECT
public:
    // current: the current protocol's name; the first row whose text begins
    // with it is preselected.
    SelectProtocolDialog(Translator translator, std::vector<corvane::WString> protocolNames, corvane::WString current,
                         QWidget* parent = nullptr);

    const corvane::WString& selectedProtocol() const { return selected_; }

protected:
    void fillControls() override;
    void accept() override;

private:
    QTreeWidget* list_;
    const std::vector<corvane::WString> protocolNames_;
    const corvane::WString current_;
    corvane::WString selected_;
};

} // namespace Nexolink::dialogs

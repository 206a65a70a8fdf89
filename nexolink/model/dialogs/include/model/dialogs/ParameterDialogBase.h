#pragma once
// What every connection dialog shares: the interface it edits (a copy of its
// data, written back on OK only), the hardware-interface, baud-rate, address
// and node-guard controls with their wrap-around editing, and the common part
// of OK. A network-scan dialog lacks the address, node-guard and don't-show
// controls; what it lacks reads as empty.

#include "AbstractDialog.h"
#include "DialogServices.h"

#include "model/DialogSeam.h"

#include <memory>
#include <vector>

class QGridLayout;
class QGroupBox;

namespace Nexolink::dialogs {

class WrapEdit;

class ParameterDialogBase : public AbstractDialog {
    Q_OBJECT
public:
    ParameterDialogBase(ConnectionDialogTarget& target, bool networkScan, std::shared_ptr<DialogServices> services,
                        QWidget* parent = nullptr);
    ~ParameterDialogBase() override;

    bool networkScan() const { return networkScan_; }
    // For a protocol object of another class than the dialog expects.
    static void traceInvalidCast();

protected:
    const ConnectionDialogData& data() const { return data_; }
    DialogServices& services() { return *services_; }

    // Building blocks of the layouts.
    WrapEdit* addNumberEdit(int id, int spinId);
    // A label (id, key) and its control in the next row of the grid.
    void addRow(QGridLayout* grid, int labelId, const char* key, QWidget* field);
    QGroupBox* addNodeGuardGroup();
    // The serial port (port, baud rate, line format) and the CAN adapter
    // (adapter, bit rate) groups; grid takes further rows.
    QGroupBox* addSerialPortGroup(QGridLayout*& grid);
    QGroupBox* addCanAdapterGroup(QGridLayout*& grid);
    // Title, the rows above the buttons, and the buttons.
    void finishLayout(const char* titleKey, std::initializer_list<QWidget*> parts, const char* cancelText);

    // The first fill: the common controls, then (when the texts were
    // translated) the dialog's own.
    void fillControls() final;
    virtual std::vector<int> labelIds() const = 0;
    virtual void initAddressControls(int minimum, int maximum, int address);
    virtual void initOwnControls() {}
    // Reads the dialog's own fields into data; false refuses OK (the dialog
    // stays open and nothing is written).
    virtual bool readOwnFields(ConnectionDialogData& data) { return true; }

    void accept() override;
    void reject() override;
    // What the dialog's trace scopes put before their names.
    virtual const char* scopePrefix() const { return ""; }

private:
    bool initCommonControls(const std::vector<int>& labelIds);
    void initNodeGuardControls(bool enabled, int least, int greatest, int seconds);
    void onNodeGuardDeactivateClicked(bool checked);
    // Says, above the controls, that the stored hardware interface is gone
    // and which one is selected instead; hidden otherwise.
    void showStoredInterfaceNote();

    ConnectionDialogTarget& target_;
    const ConnectionDialogData data_;
    const bool networkScan_;
    std::shared_ptr<DialogServices> services_;
    QString shownSeconds_; // the interval shown when guarding was switched off
};

} // namespace Nexolink::dialogs

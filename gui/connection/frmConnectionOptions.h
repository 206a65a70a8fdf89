#pragma once
// The connection options dialog's form, the thin view of
// ConnectionOptionsLogic: three option buttons in a frame, Connect, OK and
// Cancel. Its captions are fixed English texts.

#include "connection/ConnectionOptionsLogic.h"

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qoma::gui {

class frmConnectionOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 4200;
    static constexpr int kHeight = 2460;

    frmConnectionOptions(ConnectionOptionsLogic& logic, QWidget* owner = nullptr);
    ~frmConnectionOptions() override;

    // Loads and fills the dialog and shows it modally until it closes.
    void runModal();

    QGroupBox* frameProtocols = nullptr;
    QRadioButton* optModbusRS485 = nullptr;
    QRadioButton* optModbusTCP = nullptr;
    QRadioButton* optDeviceNetCan = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw();

    ConnectionOptionsLogic& logic_;
    std::array<QRadioButton*, ConnectionOptionsLogic::kOptions> options_{};
};

} // namespace qoma::gui

#pragma once
// The device information window, the thin form of DeviceInfoLogic: the
// nameplate in four frames (device, motor, software, hardware) of caption
// and value labels, and the revision lines printed onto its surface. A child
// of the main window's MDI area, deleted when closed.

#include "diagnostics/DeviceInfoLogic.h"

#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;

namespace qoma::gui {

struct AppState;

class frmDeviceInfo : public QWidget {
    Q_OBJECT
public:
    // Design size in twips.
    static constexpr int kWidth = 7560;
    static constexpr int kHeight = 7395;

    // Takes the logic; reads nothing until the logic's Form_Load.
    frmDeviceInfo(const AppState& state, std::unique_ptr<DeviceInfoLogic> logic, QWidget* parent = nullptr);
    ~frmDeviceInfo() override;

    DeviceInfoLogic& logic() { return *logic_; }

    QGroupBox* frameDevice = nullptr;
    QGroupBox* frameMotor = nullptr;
    QGroupBox* frameSoftware = nullptr;
    QGroupBox* frameHardware = nullptr;
    QLabel* lblHersteller = nullptr;
    QLabel* HerstellerLabel = nullptr;
    QLabel* lblGeraeteTyp = nullptr;
    QLabel* GeraetetypLabel = nullptr;
    QLabel* lblMatNr = nullptr;
    QLabel* MatNrLabel = nullptr;
    QLabel* lblSerienNr = nullptr;
    QLabel* SerienNrLabel = nullptr;
    QLabel* lblMotorTyp = nullptr;
    QLabel* MotortypLabel = nullptr;
    QLabel* MotorNameLabel = nullptr;
    QLabel* lblMotorName = nullptr;
    QLabel* lblSerienMotor = nullptr;
    QLabel* SerienMotorLabel = nullptr;
    QLabel* lblSensortyp = nullptr;
    QLabel* SensortypLabel = nullptr;
    QLabel* lblProgNr = nullptr;
    QLabel* ProgNrLabel = nullptr;
    QLabel* lblProgVers = nullptr;
    QLabel* SwVersionLabel = nullptr;
    QLabel* lblProgDat = nullptr;
    QLabel* ObjDbLabel = nullptr;
    std::array<QLabel*, DeviceInfoLogic::kHardwareRows + 1> lblP{};
    std::array<QLabel*, DeviceInfoLogic::kHardwareRows + 1> HwInfoLabel{};
    std::array<QLabel*, DeviceInfoLogic::kHardwareRows + 1> lblR{};

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void draw();

    std::unique_ptr<DeviceInfoLogic> logic_;
};

} // namespace qoma::gui

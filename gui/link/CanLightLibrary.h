#pragma once
// The PEAK CAN light libraries as the program's own CANopen link calls them:
// one library per adapter kind (gCanHardware 1 the parallel-port dongle, 2
// PCI, any other USB), each bound by name on its first call. A library that
// cannot be loaded raises a LinkFailure.

#include "link/VendorLibrary.h"
#include "qoma/vendor/PcanLightApi.h"

#include <QString>

#include <array>
#include <memory>

namespace qoma::gui {

namespace canhardware {
inline constexpr int kUsb = 0;
inline constexpr int kDongle = 1;
inline constexpr int kPci = 2;
} // namespace canhardware

class CanLightLibrary {
public:
    virtual ~CanLightLibrary() = default;
    // USB and PCI take bus timing and frame kind only; the dongle also its
    // hardware type, port address and interrupt.
    virtual quint32 CAN_Init(int hardware, quint16 busTiming, int frameKind, int hardwareType, quint32 port,
                             quint16 interrupt) = 0;
    virtual quint32 CAN_Close(int hardware) = 0;
    virtual quint32 CAN_Read(int hardware, PcanLightMsg& message) = 0;
    virtual quint32 CAN_Write(int hardware, PcanLightMsg& message) = 0;
};

class BoundCanLightLibrary : public CanLightLibrary {
public:
    using NameOf = QString (*)(int hardware);
    explicit BoundCanLightLibrary(const QString& programFolder, NameOf names = &libraryName);

    quint32 CAN_Init(int hardware, quint16 busTiming, int frameKind, int hardwareType, quint32 port,
                     quint16 interrupt) override;
    quint32 CAN_Close(int hardware) override;
    quint32 CAN_Read(int hardware, PcanLightMsg& message) override;
    quint32 CAN_Write(int hardware, PcanLightMsg& message) override;

    // The library's name for an adapter kind.
    static QString libraryName(int hardware);

private:
    VendorLibrary& library(int hardware);

    std::array<std::unique_ptr<VendorLibrary>, 3> libraries_;
};

} // namespace qoma::gui

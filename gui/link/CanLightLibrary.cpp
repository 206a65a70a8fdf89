/*
 * Routes each CAN call to the vendor library of the given adapter kind. The constructor prepares
 * one VendorLibrary per kind; every call then picks its slot, looks the function up by name and
 * returns the library's status unchanged. slotOf is the one place that maps a hardware number to a
 * slot, so names and libraries cannot disagree.
 */
#include "link/CanLightLibrary.h"

namespace qoma::gui {

namespace {

std::size_t slotOf(int hardware)
{
    if (hardware == canhardware::kDongle) return 1;
    if (hardware == canhardware::kPci) return 2;
    return 0;
}

} // namespace

BoundCanLightLibrary::BoundCanLightLibrary(const QString& programFolder, NameOf names)
{
    // These three kinds fill slots 0, 1 and 2, so library() finds no empty pointer, even for an
    // unknown number, which goes to slot 0.
    for (int hardware : {canhardware::kUsb, canhardware::kDongle, canhardware::kPci})
        libraries_[slotOf(hardware)] = std::make_unique<VendorLibrary>(programFolder, names(hardware));
}

QString BoundCanLightLibrary::libraryName(int hardware)
{
    switch (slotOf(hardware)) {
        case 1:
            return QStringLiteral(PCANLIGHT_DONGLE_LIBRARY);
        case 2:
            return QStringLiteral(PCANLIGHT_PCI_LIBRARY);
        default:
            return QStringLiteral(PCANLIGHT_USB_LIBRARY);
    }
}

VendorLibrary& BoundCanLightLibrary::library(int hardware)
{
    return *libraries_[slotOf(hardware)];
}

quint32 BoundCanLightLibrary::CAN_Init(int hardware, quint16 busTiming, int frameKind, int hardwareType,
                                       quint32 port, quint16 interrupt)
{
    // The dongle's function has a longer signature under the same name, so the type must match the
    // slot.
    if (slotOf(hardware) == 1)
        return library(hardware).bound<PcanLightInitDongleFn>("CAN_Init")(busTiming, frameKind, hardwareType, port,
                                                                         interrupt);
    return library(hardware).bound<PcanLightInitFn>("CAN_Init")(busTiming, frameKind);
}

quint32 BoundCanLightLibrary::CAN_Close(int hardware)
{
    return library(hardware).bound<PcanLightCloseFn>("CAN_Close")();
}

quint32 BoundCanLightLibrary::CAN_Read(int hardware, PcanLightMsg& message)
{
    return library(hardware).bound<PcanLightReadFn>("CAN_Read")(&message);
}

quint32 BoundCanLightLibrary::CAN_Write(int hardware, PcanLightMsg& message)
{
    return library(hardware).bound<PcanLightWriteFn>("CAN_Write")(&message);
}

} // namespace qoma::gui

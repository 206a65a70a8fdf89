#pragma once
// The device names a drive accepts parameter files of: the values of the keys
// "01", "02", ... of the drive's section in compatible.ini in the program
// folder, up to the first key without a value.

#include <QString>
#include <QStringList>

namespace qoma::gui {

inline constexpr char kCompatibleFile[] = "compatible.ini";

QStringList compatibleDeviceNames(const QString& programFolder, const QString& deviceName);

} // namespace qoma::gui

#pragma once
// The built-in splash picture, drawn at its design size.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qoma::gui {

QPixmap renderSplashPicture(const QString& title, const QString& version);

} // namespace qoma::gui

namespace qoma::gui {

// The program's icon: a drive's shaft end in a gear ring.
QIcon renderProgramIcon();

} // namespace qoma::gui

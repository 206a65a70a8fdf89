#pragma once
// The picture beside the IO windows' forcing warning, drawn for this program.

#include <QPixmap>
#include <QSize>

namespace qoma::gui {

QPixmap forcingPicture(QSize size);

} // namespace qoma::gui

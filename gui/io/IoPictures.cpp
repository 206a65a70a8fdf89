/*
 * Renders the forcing warning from the program's resources at the requested size.
 */
#include "io/IoPictures.h"

#include <QIcon>

namespace qoma::gui {

QPixmap forcingPicture(QSize size)
{
    return QIcon(QStringLiteral(":/pictures/ForceWarning.svg")).pixmap(size);
}

} // namespace qoma::gui

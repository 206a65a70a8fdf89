/*
 * Builds the three-line text of an error box: message, number, description.
 */
#include "core/GuiError.h"

namespace qoma::gui {

QString standardErrorText(const QString& message, const GuiError& error)
{
    return message + u'\n' + QString::number(error.number()) + u'\n' + error.description();
}

} // namespace qoma::gui

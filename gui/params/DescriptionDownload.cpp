/*
 * Accepts a download when the cut check finds no reason against it; empty bytes fail, having no
 * data section.
 */
#include "params/DescriptionDownload.h"

namespace qoma::gui {

bool wholeDescription(const QByteArray& bytes)
{
    return !incompleteDescription(bytes).has_value();
}

} // namespace qoma::gui

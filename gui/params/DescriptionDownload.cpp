#include "params/DescriptionDownload.h"

#include "params/GdbReader.h"
#include "params/ParaListe.h"

namespace qoma::gui {

bool loadableDescription(const QByteArray& bytes, const ParameterContext& context)
{
    if (incompleteDescription(bytes)) return false;
    ParaListe scratch(context);
    return !parseGdb(bytes, scratch).has_value();
}

} // namespace qoma::gui

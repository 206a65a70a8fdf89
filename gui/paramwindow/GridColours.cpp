/*
 * Derives a grid cell's background and text colour from the parameter's flags, its column and the
 * power stage state, leaving unset what the caller should fill in.
 */
#include "paramwindow/GridColours.h"

#include "params/ParameterTableModel.h"
#include "params/parameter.h"

namespace qoma::gui {

CellColours cellColours(const parameter& p, int column, bool enableActive)
{
    CellColours c;
    if (column != ParameterTableModel::kValue) {
        if (p.isExpert) c.background = colour::kExpertGrey;
        return c;
    }
    const bool locked = enableActive && p.isConfiguration;
    if (p.wertUser != p.wertGeraet) {
        c.background = colour::kYellow;
        if (locked) c.text = colour::kDimGrey;
        // Tested after the lock so that blue replaces dim grey when both apply.
        if (p.isConfigBlue) c.text = colour::kBlue;
    } else if (p.isWritable) {
        c.background = locked ? colour::kLockedGrey : colour::kWhite;
        if (locked) c.text = colour::kWhite;
    } else {
        c.text = colour::kDimGrey;
    }
    return c;
}

} // namespace qoma::gui

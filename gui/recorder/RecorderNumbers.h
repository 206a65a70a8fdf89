#pragma once
// Numbers written as text for the drive, for the upload messages and for the
// dump file: a blank before a non-negative number, a minus sign before a
// negative one, "." as the decimal point, no grouping, up to 15 significant
// digits (1000 gives " 1000", -5 gives "-5", 0.5 gives " 0.5").

#include <QString>

namespace qoma::gui {

QString signedNumberText(double value);

} // namespace qoma::gui

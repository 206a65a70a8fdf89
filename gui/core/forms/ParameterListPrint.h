#pragma once
// The parameter list printed: on each page the date, the page number, the
// current parameter file and the device identification block read afresh
// from the drive, then group and sub-group headings and one row per visible
// parameter with its value and unit. Millimetre layout with a 15 mm margin,
// Arial 10; the value column follows the longest name path.

#include <QString>

class QPrinter;
class QWidget;

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

// Prints onto a printer set up by the caller (a print dialog, or a PDF file
// in tests). The number of parameter rows printed.
int printParameterRows(AppState& state, ObjectAccessServices& access, const ParaListe& list, QPrinter& printer);

// "&Print parameters...": the system's print dialog, then the printout on
// the printer chosen there; cancelling ends silently.
void printParameterList(AppState& state, ObjectAccessServices& access, const ParaListe& list, QWidget* owner);

} // namespace qoma::gui

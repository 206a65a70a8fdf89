#pragma once
// A recording printed: the page header of the tool's print-outs, the chart as
// a picture across the page, the set-up outline and the comment. A failure
// on the way ends the print job and is reported (failure reported as success
// mended: ending silently, nothing printed would look like a print sent).

#include "recordwindow/RecordingPrintout.h"

class QImage;
class QPrinter;

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

// Prints onto a printer set up by the caller (a print dialog, or a PDF file
// in tests); false when it failed (the job ended, the failure shown).
bool printRecordingPages(AppState& state, ObjectAccessServices& access, const ParaListe& list, QPrinter& printer,
                         const QImage& chart, const QList<PrintItem>& outline);

} // namespace qoma::gui

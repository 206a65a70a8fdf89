#include "recordwindow/RecordingPrint.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/forms/PrintPageWriter.h"
#include "core/services/MessageService.h"
#include "files/PrintAndExport.h"

#include <QImage>
#include <QPrinter>

#include <algorithm>

namespace qoma::gui {

namespace {

constexpr double kPictureGapMm = 5;
// About the width of the left margin, in letters "a", and a gap.
constexpr int kMarginLetters = 12;

void reportFailure(AppState& state, const QString& text)
{
    state.messages->show(MessageIcon::Critical, state.str(str::kError), text, MessageButtons::Ok);
}

} // namespace

bool printRecordingPages(AppState& state, ObjectAccessServices& access, const ParaListe& list, QPrinter& printer,
                         const QImage& chart, const QList<PrintItem>& outline)
{
    PrintPageWriter writer(state, access, list, printer);
    if (!writer.begin()) {
        reportFailure(state, QStringLiteral("The printer cannot be opened."));
        return false;
    }
    // The parameter list's value column, but never over the outline's own
    // names (the margin counts some ten letters). Plainly wrong result
    // mended: with a short (or no) parameter list every value would be
    // printed over its name.
    int longestName = 0;
    for (const PrintItem& item : outline)
        if (item.kind == PrintItem::Kind::Row && !item.value.isEmpty()) longestName = std::max(longestName, int(item.name.size()));
    writer.setValueColumn(std::max(PrintAndExport::nameColumnChars(PrintAndExport::visibleRows(list)) + 2,
                                   longestName + kMarginLetters));
    writer.outputHeader();
    if (!writer.picture(chart, kPictureGapMm)) {
        // The job ends here rather than staying open.
        writer.end();
        reportFailure(state, QStringLiteral("The recording cannot be printed: the chart's picture is missing."));
        return false;
    }
    for (const PrintItem& item : outline) {
        switch (item.kind) {
        case PrintItem::Kind::Line: writer.newLine(); break;
        case PrintItem::Kind::Heading:
            writer.heading(item.name, item.bold);
            if (item.gapAfter) writer.newLine();
            break;
        case PrintItem::Kind::Row: writer.row(item.name, item.value, item.unit); break;
        }
    }
    if (!writer.end()) {
        reportFailure(state, QStringLiteral("The recording cannot be printed."));
        return false;
    }
    return true;
}

} // namespace qoma::gui

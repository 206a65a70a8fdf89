/*
 * Prints the visible parameters of a list in order, with a heading wherever the group or sub-group
 * changes. printParameterList asks for the printer and shows a wait cursor; printParameterRows
 * decides what is printed, while PrintPageWriter keeps the position and breaks the pages.
 */
#include "core/forms/ParameterListPrint.h"

#include "core/forms/PrintPageWriter.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "files/PrintAndExport.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace qoma::gui {

int printParameterRows(AppState& state, ObjectAccessServices& access, const ParaListe& list, QPrinter& printer)
{
    const QList<ParameterRow> rows = PrintAndExport::visibleRows(list);
    PrintPageWriter writer(state, access, list, printer);
    if (!writer.begin()) {
        state.messages->show(MessageIcon::Critical, state.str(str::kError),
                             QStringLiteral("The printer cannot be opened."), MessageButtons::Ok);
        return 0;
    }
    // Must follow begin, which sets the font that the column is measured with. The two extra
    // letters keep the longest name apart from its value.
    writer.setValueColumn(PrintAndExport::nameColumnChars(rows) + 2);
    writer.outputHeader();
    QString lastGroup;
    QString lastSubgroup;
    bool first = true;
    for (const ParameterRow& row : rows) {
        if (first || row.groupName != lastGroup) writer.heading(QStringLiteral("   ") + row.groupName);
        // Without this flag a first group with an empty name would equal the empty lastGroup and
        // get no heading.
        first = false;
        lastGroup = row.groupName;
        // The sub-group remembered across groups, as the headings show it.
        if (!row.subgroupName.isEmpty() && row.subgroupName != lastSubgroup) {
            writer.heading(QStringLiteral("      ") + row.subgroupName);
            writer.newLine();
            lastSubgroup = row.subgroupName;
        }
        // Rows stand deeper than their heading: 6 blanks under a group (heading 3), 12 under a
        // sub-group (heading 6).
        const QString indent = row.subgroupName.isEmpty() ? QString(6, u' ') : QString(12, u' ');
        writer.row(indent + row.shortName, row.value, row.unit);
    }
    writer.end();
    return int(rows.size());
}

void printParameterList(AppState& state, ObjectAccessServices& access, const ParaListe& list, QWidget* owner)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return;
    // Set only once the dialog is closed, and taken back after printing, as override cursors stack
    // up.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    printParameterRows(state, access, list, printer);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace qoma::gui

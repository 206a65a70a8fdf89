#pragma once
// The parameter list as a printout or a comma-separated file: the device
// identification block read from the drive at the moment of output, and one
// row per visible parameter, group by group. The export writes the CSV file;
// the printout lays out the same rows on pages (the print form draws them).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui {

struct AppState;
class ObjectAccessServices;
class ParaListe;

// One row of the identification block.
struct IdentificationRow {
    QString label;
    QString value;
};

struct IdentificationBlock {
    QList<IdentificationRow> rows;
    // The message of a required answer that is missing; it ends the block.
    QStringList messages;
};

// One visible parameter as printed and exported.
struct ParameterRow {
    QString groupName;
    QString subgroupName;
    QString shortName;
    QString value;
    QString unit;
    qint16 index = 0;
    qint16 subindex = 0;
    double raw = 0;
};

namespace PrintAndExport {

// A text with a comma enclosed in double quotes; any other text unchanged.
// Quotes inside a text are not doubled.
QString quoteCsvField(const QString& text);

// Reads the identification objects and builds the block, each row's objects
// just before it. Each object named by the list is looked up first; a name
// the list lacks counts as an object that did not answer.
IdentificationBlock readIdentification(ObjectAccessServices& access, const ParaListe& list);

// The visible parameters (not hidden, for view) of the group list in order.
QList<ParameterRow> visibleRows(const ParaListe& list);

// Three quarters of the longest "group.subgroup.ShortName" over the rows,
// halves to even: the printed value column in letters "a".
qint16 nameColumnChars(const QList<ParameterRow>& rows);

} // namespace PrintAndExport

namespace Aufzeichnung {

// Writes the CSV export at path and reports the row count (or the failure).
// The number of parameter rows written, or nothing when the file failed.
std::optional<int> exportParameterList(AppState& state, ObjectAccessServices& access, const ParaListe& list,
                                       const QString& path);

// The export's lines (without line ends), for the file and the tests.
QStringList exportLines(const AppState& state, const IdentificationBlock& block, const QList<ParameterRow>& rows);

} // namespace Aufzeichnung

} // namespace qoma::gui

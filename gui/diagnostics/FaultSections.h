#pragma once
// The error memory in a parameter file: one section "[FAULT_n]" per entry of
// the list the window shows, each a line per value (index, subindex, value:
// number, class, time, qualifier, then the recorded values) and an empty
// line. Reading takes [FAULT_1], [FAULT_2], ... in order until a number is
// missing, into a new list (a bad line ends it with the error box, keeping
// the sections before it); the values land in the parameter list as device
// and user values, as the drive's reading would leave them.

#include "core/GuiError.h"
#include "core/Wait.h"
#include "diagnostics/ErrorMemoryList.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

namespace qoma::gui {

struct AppState;
class Fehlerspeicher;
class ParaListe;
class parameter;

class FaultSections {
public:
    FaultSections(AppState& state, ParaListe& list, Fehlerspeicher& memory);

    // Appends the sections of shown's entries; nothing without a list.
    void writeFehlerspeicherDaten(const ErrParaListe* shown, QStringList& lines);
    // Reads the sections of a file's lines into a new gFileErrList (none
    // without a section); a section read sets gFileErrLoaded, which the
    // reading never clears: it tells whether a file loaded since the menu
    // refresh or the serial disconnect cleared it held one.
    void readFehlerspeicherDaten(const QStringList& lines);
    // The file's list with the fault and warning words of the file's
    // parameters; none when they are unknown or do not fit (shown).
    std::shared_ptr<ErrParaListe> FehlerspeicherQrxLesen();

    // The clock that paces the window events a reading lets run (tests step it).
    Util::MillisecondClock clock = Util::steadyClock();

    // The error memory of the last loaded file, and whether a file held one.
    std::shared_ptr<ErrParaListe> gFileErrList;
    bool gFileErrLoaded = false;
    // Drops the list and clears the mark.
    void dropFileList();

private:
    struct ValueLine {
        qint16 index = 0;
        qint16 subindex = 0;
        double value = 0;
    };
    // What one file's reading keeps while it runs: the fault texts looked up
    // (a file of many entries names few codes, each read once per file, so a
    // file read again shows the texts as they are now), and the parameters
    // its lines set, told of their change once at the end.
    struct Reading {
        QHash<quint32, QString> texts;
        // Classes and qualifiers repeat: their texts are made once each.
        QHash<double, QString> classes;
        QHash<double, QString> qualifiers;
        QList<parameter*> touched;
        // The same, to ask without a walk: a file's lines may name every parameter.
        QSet<const parameter*> touchedSet;
    };
    // Reads one section's value lines; a line that is no value line stops it (stop says why).
    bool readSection(const QStringList& lines, qsizetype& at, QList<ValueLine>& values, std::optional<GuiError>& stop);
    bool LeseParamQrxFehler(Reading& reading, ErrParaListe& list, qint32 iErr, std::span<const ValueLine> values);
    void LeseZusatzQrxParam(Reading& reading, ErrParameter& entry, const ValueLine& line);
    // The parameter at the line's address with the line's value as device and user value.
    parameter* takeLine(Reading& reading, const ValueLine& line);

    AppState& state_;
    ParaListe& list_;
    Fehlerspeicher& memory_;
};

} // namespace qoma::gui

#pragma once
// Reads a parameter file's bytes into what the loader takes: the header
// values it checks, the "[Parameter]" and "[Monitoring]" entries, and every
// line for the section readers of the other subsystems. Read as the file is
// written, not checked: a line outside a section, a section of another name,
// a number field that holds more than a number are taken as the reading rules
// take them. A "[Parameter]" or "[Monitoring]" head counts only where a
// section may begin (after the header or an empty line), never as a line
// inside another section: read there, a line of another section that begins
// like one (a recording's comment) would start a section of its own, and as
// the first "[Monitoring]" hide the file's own (a plainly wrong result). The
// records' head counts wherever a line begins with it. The one
// failure is an index or subindex beyond 16 bits: the lines before it stay
// read, the loader takes them and reports the failure.

#include "files/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qoma::gui::files {

struct ParameterFileEntry {
    qint16 index = 0;
    qint16 subindex = 0;
    // The value field as the number reading takes it (decimal, or "0x" and
    // hexadecimal digits).
    double value = 0;
    // Where the value stands, and as written, for the check of the value a
    // parameter takes online.
    int line = 0;
    QString text;
};

struct MonitorEntry {
    qint16 index = 0;
    qint16 subindex = 0;
};

struct ParameterFileContent {
    // Header values; empty when the file lacks the line.
    QString deviceName;     // 16 characters after "#DevDevName="
    QString motorType;      // after "#DevMotType="
    QString programNumber;  // 8 characters after "#DevPrgNumb=0x"
    QString programVersion; // 8 characters after "#DevPrgVers=0x"
    // The lines of every "[Parameter]" section up to the failure, if any.
    QList<ParameterFileEntry> parameters;
    std::optional<FileFault> parameterFault;
    // The lines of the first "[Monitoring]" section up to the failure, if
    // any; its last line is not used when it is the file's last line.
    QList<MonitorEntry> monitoring;
    std::optional<FileFault> monitoringFault;
    // Every line of the file, for the section readers of other subsystems.
    QStringList lines;
    // Where in lines the "[MotionSequenceData]" heads stand, in file order:
    // every line that begins with it and is not among the field lines of the
    // head before (those run to the next empty line); empty without one.
    QList<qsizetype> motionSequenceHeads;
};

// everyFewLines as splitTextLines takes it, for the split and the reading.
ParameterFileContent parseParameterFile(const QByteArray& bytes, const std::function<void()>& everyFewLines = {});

// A decimal whole number of 16 bits ("-5", " 12"); nothing for any other text.
// Both fields may stand between blanks that the code page can write (tab to
// carriage return, space, no-break space), and only those.
std::optional<qint16> readInt16Field(QStringView text);
// A value field: "0x" and 1 to 8 hexadecimal digits, or a decimal number with
// "." as decimal point; nothing for any other text.
std::optional<double> readValueField(QStringView text);

} // namespace qoma::gui::files

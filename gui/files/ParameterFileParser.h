#pragma once
// Reads a parameter file's bytes whole into new state: the header values the
// loader checks, the "[Parameter]" and "[Monitoring]" entries, and the lines
// that the other subsystems' section readers take (those of the "[FAULT_n]"
// sections checked here: an address and a value of 32 bits each). A file
// that breaks the format anywhere is refused with the line that broke it;
// nothing of it is taken.

#include "files/TextFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qoma::gui::files {

struct ParameterFileEntry {
    qint16 index = 0;
    qint16 subindex = 0;
    double value = 0;
    // Where the value stands, and as written (without blanks around it),
    // for the check of the value a parameter takes.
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
    QList<ParameterFileEntry> parameters;
    QList<MonitorEntry> monitoring;
    // Every line of the file, for the section readers of other subsystems.
    QStringList lines;
    // Where in lines the "[MotionSequenceData]" head stands; below 0 without one.
    qsizetype motionSequenceHead = -1;
};

struct ParsedParameterFile {
    ParameterFileContent content;
    std::optional<FileFault> fault;
};

// everyFewLines as splitTextLines takes it, for the split and the reading.
ParsedParameterFile parseParameterFile(const QByteArray& bytes, const std::function<void()>& everyFewLines = {});

// A decimal whole number of 16 bits ("-5", " 12"); nothing for any other text.
// Both fields may stand between blanks that the code page can write (tab to
// carriage return, space, no-break space), and only those.
std::optional<qint16> readInt16Field(QStringView text);
// A value field: "0x" and 1 to 8 hexadecimal digits, or a decimal number with
// "." as decimal point; nothing for any other text.
std::optional<double> readValueField(QStringView text);

} // namespace qoma::gui::files

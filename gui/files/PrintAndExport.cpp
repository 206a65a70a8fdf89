/*
 * Builds the CSV export from the connected drive's identification and the parameter list. Control
 * runs from exportParameterList: the identification objects are read, their messages shown, the
 * visible parameters copied into rows, and header and rows turned into lines that are written in
 * one call. A failed identification shortens the header but does not stop the export. The rows
 * hold copies of the texts and numbers, so building the lines no longer touches the list.
 */
#include "files/PrintAndExport.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/StringIds.h"
#include "core/ValueConversions.h"
#include "core/services/MessageService.h"
#include "core/services/ObjectAccessServices.h"
#include "files/LoadSave.h"
#include "files/TextFile.h"
#include "params/ParaListe.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace qoma::gui {

namespace {

// The weight of the high object where two objects make one number: high 1 and low 5 give
// 4294967301.
constexpr double kTwoPower32 = 4294967296.0;

// The characters of 8-digit answers, two digits each; a missing pair gives
// code 0, and zero codes stay.
QString charactersOf(const QString& hex, int count)
{
    return LoadSave::characterCodes(hex, count);
}

// Reads objects and appends rows and messages to a block that the caller owns, so the block must
// outlive the reader. It keeps only references and no state of its own.
class IdentificationReader {
public:
    IdentificationReader(ObjectAccessServices& access, const ParaListe& list, IdentificationBlock& block)
        : access_(access), list_(list), block_(block)
    {
    }

    // The answer of a named object. A name the list lacks is read as no
    // answer: the object a lookup left behind (0.0 for the first name) would
    // put another object's value under the row's label (a plainly wrong
    // result).
    QString readNamed(const char* name)
    {
        qint16 index = 0;
        qint16 subindex = 0;
        if (!list_.getIndexSubindex(QString::fromLatin1(name), index, subindex)) return QString();
        return access_.readObject(index, subindex, QString());
    }
    QString read(qint16 index, qint16 subindex) { return access_.readObject(index, subindex, QString()); }
    void add(const char* label, const QString& value) { block_.rows.append({QString::fromLatin1(label), value}); }
    // A required answer that is missing: its message, and the block ends.
    bool required(const QString& answer, const char* message)
    {
        // An answer counts only with exactly 8 digits; an empty one, as readNamed gives for an
        // unknown name, fails here.
        if (answer.size() == 8) return true;
        block_.messages << QString::fromLatin1(message);
        return false;
    }

private:
    ObjectAccessServices& access_;
    const ParaListe& list_;
    IdentificationBlock& block_;
};

QString decimalText(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

namespace PrintAndExport {

QString quoteCsvField(const QString& text)
{
    // The comma is the separator, so a value such as 1,5 must be quoted to stay in one column; a
    // text without a comma is left bare.
    if (!text.contains(u',')) return text;
    return u'"' + text + u'"';
}

// Reads the objects in a fixed order and stops at the first required one that fails. The rows read
// before it stay in the block along with the message, so a caller can get both; a failure at the
// manufacturer leaves no rows at all.
IdentificationBlock readIdentification(ObjectAccessServices& access, const ParaListe& list)
{
    IdentificationBlock block;
    IdentificationReader r(access, list, block);

    // The manufacturer: four objects, one text of 32 digits.
    {
        QString joined;
        for (const char* name : {"MAND_VENDOR1", "MAND_VENDOR2", "MAND_VENDOR3", "MAND_VENDOR4"})
            joined += r.readNamed(name);
        // Four answers of 8 digits make 32. One empty answer leaves 24, and the length of the
        // joined text is the only sign of it.
        if (joined.size() != 32) {
            block.messages << QStringLiteral("Fehler beim Lesen von Objekt (1.14-17) MAND.VENDOR1-4");
            return block;
        }
        r.add("Manufacturer:", charactersOf(joined, 16));
    }
    {
        QString joined;
        for (const char* name : {"MAND_PNAME1", "MAND_PNAME2", "MAND_PNAME3", "MAND_PNAME4"}) joined += r.readNamed(name);
        // No length is required here: pairs missing at the end become code 0 and the block goes
        // on.
        r.add("Device Type:", charactersOf(joined, 16));
    }
    {
        // The high part is checked before the low one is read, so a missing high part costs no
        // second access to the drive.
        const QString high = r.read(1, 24);
        if (!r.required(high, "Fehler beim Lesen von Objekt 1.24")) return block;
        const QString low = r.read(1, 25);
        r.add("Material No:",
              decimalText(Util::hexToValue(high, Util::kUint16) * kTwoPower32 + Util::hexToValue(low, Util::kUint32)));
    }
    {
        const QString high = r.readNamed("MAND_SERNUM1");
        if (!r.required(high, "Fehler beim Lesen von Objekt 1.22-23 NAMD_SERNUM1-2")) return block;
        const QString low = r.readNamed("MAND_SERNUM2");
        r.add("Serial No:",
              decimalText(Util::hexToValue(high, Util::kUint16) * kTwoPower32 + Util::hexToValue(low, Util::kUint32)));
    }
    {
        const QString answer = r.readNamed("MAND_PRGNR");
        if (!r.required(answer, "Fehler beim Lesen von Objekt 1.1 MAND.PRGNR")) return block;
        // Padding with zeros to five characters puts three whole digits in front, which left(3)
        // relies on: 56 becomes 5.6, then "005.6"; 1234 becomes "123.4".
        const QString text = QString::asprintf("%05.1f", Util::hexToValue(answer, Util::kUint32) / 10.0);
        r.add("Prog. No:", text.left(3) + u'.' + text.right(1));
    }
    {
        const QString answer = r.readNamed("MAND_VERSION");
        if (!r.required(answer, "Fehler beim Lesen von Objekt 1.2 MAND.VERSION")) return block;
        // Three decimals keep the trailing zeros that right(3) takes: 2010 becomes 2.01, then
        // "2.010", and the row shows "V2.010".
        const QString text = QString::asprintf("%.3f", Util::hexToValue(answer, Util::kUint32) / 1000.0);
        r.add("Prog. Vers:", u'V' + text.left(1) + u'.' + text.right(3));
    }
    {
        const QString answer = r.readNamed("MAND_DATE");
        if (!r.required(answer, "Fehler beim Lesen von Objekt 1.3 MAND_DATE")) return block;
        // The digits are cut as they stand, without conversion: "24122019" becomes "24.12.2019".
        r.add("Prog. Date:", answer.mid(0, 2) + u'.' + answer.mid(2, 2) + u'.' + answer.mid(4, 4));
    }
    return block;
}

QList<ParameterRow> visibleRows(const ParaListe& list)
{
    QList<ParameterRow> rows;
    for (const auto& group : list.paraGruppenListe) {
        for (const auto& p : group->ParaListe) {
            // Either condition alone leaves the parameter out, so the row count can be smaller
            // than the list.
            if (p->isHidden || !p->isParameterForView()) continue;
            ParameterRow row;
            row.groupName = group->name;
            row.subgroupName = p->subgrpname;
            row.shortName = p->ShortName;
            try {
                row.value = p->getValueAsString();
            } catch (const GuiError&) {
                // A value its display mode cannot show is an empty cell.
            }
            row.unit = p->einheit;
            row.index = p->Index;
            row.subindex = p->subindex;
            // The raw number is taken apart from the display text, so a row whose value cell
            // stayed empty still carries it.
            row.raw = p->wertUser;
            rows.append(row);
        }
    }
    return rows;
}

qint16 nameColumnChars(const QList<ParameterRow>& rows)
{
    qsizetype longest = 0;
    // The 2 stands for the two dots between group, subgroup and short name; it is added even when
    // the subgroup is empty.
    for (const ParameterRow& row : rows)
        longest = std::max(longest, row.groupName.size() + row.subgroupName.size() + row.shortName.size() + 2);
    // Three quarters of the longest name, with halves going to the even number: 10 characters give
    // 7.5 and so 8, 6 give 4.5 and so 4. An empty list gives 0.
    return static_cast<qint16>(Util::roundHalfEven(double(longest) * 0.75));
}

} // namespace PrintAndExport

namespace Aufzeichnung {

// Puts the header, an empty line, the column titles and one line per row in order. Date and time
// follow the locale and may hold commas, hence the quoting.
QStringList exportLines(const AppState& state, const IdentificationBlock& block, const QList<ParameterRow>& rows)
{
    using PrintAndExport::quoteCsvField;
    QStringList lines;
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    lines << QStringLiteral("Date:,") + quoteCsvField(locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                                                      locale.toString(now.time(), QLocale::LongFormat));
    if (!state.gParameterFileName.isEmpty()) lines << QStringLiteral("Path:,") + quoteCsvField(state.gParameterFileName);
    for (const IdentificationRow& row : block.rows) lines << quoteCsvField(row.label) + u',' + quoteCsvField(row.value);
    lines << QString() << QStringLiteral("Name,Value,Unit,Idx,Sub,Raw value");
    for (const ParameterRow& row : rows) {
        QString name = row.groupName;
        // An empty subgroup drops its dot as well: "A", "" and "B" give "A.B", not "A..B".
        if (!row.subgroupName.isEmpty()) name += u'.' + row.subgroupName;
        name += u'.' + row.shortName;
        // The last three cells need no quoting: two are integers, and fileNumberText writes "." as
        // decimal point in any locale.
        lines << QStringList{quoteCsvField(name),          quoteCsvField(row.value),     quoteCsvField(row.unit),
                             QString::number(row.index),   QString::number(row.subindex), fileNumberText(row.raw)}
                     .join(u',');
    }
    return lines;
}

// Gives the number of parameter rows written, header lines not counted, or nothing when the file
// could not be written. Zero is therefore a success with an empty list.
std::optional<int> exportParameterList(AppState& state, ObjectAccessServices& access, const ParaListe& list,
                                       const QString& path)
{
    const IdentificationBlock block = PrintAndExport::readIdentification(access, list);
    // Each failure is shown before the file is written, and the export then goes on with the rows
    // that were read.
    for (const QString& message : block.messages)
        state.messages->show(MessageIcon::None, QString(), message, MessageButtons::Ok);
    const QList<ParameterRow> rows = PrintAndExport::visibleRows(list);
    QString error;
    if (!files::writeTextLines(path, exportLines(state, block, rows), error)) {
        state.messages->show(MessageIcon::Critical, state.str(str::kError),
                             state.str(str::kErrorWritingFile) + path + QStringLiteral("\r\n") + error,
                             MessageButtons::AbortRetryIgnore);
        return std::nullopt;
    }
    state.messages->show(MessageIcon::None, QString(),
                         QString::number(rows.size()) + state.str(str::kParametersWritten), MessageButtons::Ok);
    return int(rows.size());
}

} // namespace Aufzeichnung

} // namespace qoma::gui

/*
 * Builds the dump as a list of lines from the recorder state and hands it to the text file writer
 * in one call. orsaDumpLines reads the raw text from gOrsaDatenstring and the fields from
 * gOrsaParam, so both must come from the same upload, as decodeOrsaUpload arranges before it calls
 * writeOrsaDataFile. Double words are printed with their halves swapped through getSwoapWd, while
 * single words are printed as received.
 */
#include "recorder/OrsaDump.h"

#include "core/AppState.h"
#include "core/StringIds.h"
#include "core/services/MessageService.h"
#include "files/TextFile.h"
#include "recorder/RecorderNumbers.h"
#include "recorder/RecorderState.h"

namespace qoma::gui {
namespace {

constexpr int kPieceLength = 64;
// The sample table's heading names four channels, so this limit has to change together with that
// text.
constexpr int kTableChannels = 4;

// Const on purpose: a const type text selects the getDouble overload that leaves its argument
// alone.
const QString kUint32 = QStringLiteral("UINT32");
const QString kUint16 = QStringLiteral("UINT16");

QString dec(const dWord& field) { return signedNumberText(field.getDouble(kUint32)); }
QString dec(const Word& field, const QString& type = kUint16) { return signedNumberText(field.getDouble(type)); }

// A sample's 8 digits, most significant first, in upper case.
QString hex8(quint32 bits)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString text(8, Qt::Uninitialized);
    // Filled from the right, four bits at a time: 0x1A2B gives B, 2, A, 1 and then four zeros, so
    // 00001A2B. All eight places are written, which is what allows the uninitialized text.
    for (int i = 7; i >= 0; --i, bits >>= 4) text[i] = kDigits[bits & 0xF];
    return text;
}

QString hexDecLine(const char* label, const QString& hex, const QString& decimal)
{
    return QString::fromUtf8(label) + hex + QStringLiteral(" dezimal      ") + decimal;
}

} // namespace

QStringList orsaDumpLines(const RecorderState& recorder)
{
    const orsaParam& r = recorder.gOrsaParam;
    QStringList lines;
    lines << QStringLiteral("#ORSA Datenstring");
    QString rest = recorder.gOrsaDatenstring;
    for (;;) {
        // Cuts the text into lines of 64 and adds the remainder as the last one: 150 characters
        // give 64, 64 and 22. At least two lines always come out, so a text of 64 characters or
        // fewer is followed by an empty line.
        lines << rest.left(kPieceLength);
        rest = rest.mid(kPieceLength);
        if (rest.size() <= kPieceLength) {
            lines << rest;
            break;
        }
    }
    lines << QStringLiteral("#Anzahl Kanäle          ") + dec(r.NumOfChan);
    lines << QStringLiteral("#Anzahl Punkte pro Kanal") + dec(r.PointsPerChan);
    // The loops run over what the decode holds, never over a count text.
    for (int c = 1; c <= r.channelCount(); ++c)
        lines << QStringLiteral("#Kanal log.    ") + r.Channel(1, c).getSwoapWd() + QStringLiteral("   physik     ") +
                     r.Channel(2, c).getSwoapWd();
    lines << QStringLiteral("#Trigger logisch ") + r.Trigger(1).getSwoapWd() + QStringLiteral("   physik.    ") +
                 r.Trigger(2).getSwoapWd();
    lines << QStringLiteral("#SampleTime hex  ") + r.SampleTime.getSwoapWd() + QStringLiteral(" dezimal      ") +
                 dec(r.SampleTime);
    lines << hexDecLine("#Mask 1          ", r.Mask(1).getSwoapWd(), dec(r.Mask(1)));
    lines << hexDecLine("#Mask 2          ", r.Mask(2).getSwoapWd(), dec(r.Mask(2)));
    lines << hexDecLine("#Val  1          ", r.Vals(1).getSwoapWd(), dec(r.Vals(1)));
    lines << hexDecLine("#Val  2          ", r.Vals(2).getSwoapWd(), dec(r.Vals(2)));
    lines << hexDecLine("#Trigger operat  ", r.TrigOp.text(), dec(r.TrigOp));
    // Delay is the one word shown as INT16, a signed type; the others use the UINT16 default.
    lines << hexDecLine("#Delay           ", r.Delay.text(), dec(r.Delay, QStringLiteral("INT16")));
    lines << hexDecLine("#Trig pos in Tab ", r.TrigPosDat.text(), dec(r.TrigPosDat));
    lines << hexDecLine("#Scope Mode      ", r.ScopeMode.text(), dec(r.ScopeMode));
    lines << hexDecLine("#Trigger Filter  ", r.TrigFilter.text(), dec(r.TrigFilter));
    lines << hexDecLine("#Anzahl Trigger  ", r.NumOfTrigger.text(), dec(r.NumOfTrigger));
    for (int t = 1; t <= r.triggerCount(); ++t)
        lines << QStringLiteral("#Trigger log.  ") + r.TriggerDatTab(1, t).getSwoapWd() + QStringLiteral("   physik.    ") +
                     r.TriggerDatTab(2, t).getSwoapWd() + QStringLiteral("  Wert   hex  ") +
                     r.TriggerDatTab(3, t).getSwoapWd() + QStringLiteral("  dezimal     ") + dec(r.TriggerDatTab(3, t));
    lines << QStringLiteral(" ");
    lines << QStringLiteral("# Kanal 1      Kanal 2      Kanal 3      Kanal 4");
    lines << QStringLiteral(" ");
    // Further channels are still listed above, but their samples are left out of the table.
    const int columns = std::min(r.channelCount(), kTableChannels);
    for (int p = 1; p <= r.pointCount(); ++p) {
        QString line;
        // Each cell is 2 + 8 + 3 = 13 characters wide, the same step as between the channel names
        // in the heading.
        for (int k = 1; k <= columns; ++k) line += QStringLiteral("  ") + hex8(r.ChanData(k, p)) + QStringLiteral("   ");
        lines << line;
    }
    lines << QString();
    return lines;
}

bool writeOrsaDataFile(AppState& app, const RecorderState& recorder, const QString& path)
{
    QString error;
    if (files::writeTextLines(path, orsaDumpLines(recorder), error)) return true;
    // Without a message service the failure shows only in the return value.
    if (app.messages)
        app.messages->show(MessageIcon::Critical, app.str(str::kError),
                           app.str(str::kErrorWritingFile) + path + QStringLiteral("\r\n") + error,
                           MessageButtons::AbortRetryIgnore);
    return false;
}

} // namespace qoma::gui

#include "diagnostics/FaultSections.h"

#include "core/AppState.h"
#include "core/Guarded.h"
#include "core/GuiError.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "diagnostics/Fehlerspeicher.h"
#include "files/LoadSave.h"
#include "files/ParameterFileFormat.h"
#include "files/ParameterFileParser.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qoma::gui {

namespace {

// Number, class, time and qualifier lead every section.
constexpr qsizetype kMainLines = 4;
constexpr qsizetype kMaxRecordedLines = std::size(errmem::kRecorded);
// How often a reading looks at the clock that paces the window's events.
constexpr qsizetype kLinesBetweenLooks = 64;
constexpr qsizetype kSectionsBetweenLooks = 16;

QString sectionHead(int number)
{
    return QString::fromUtf16(qrx::kFaultPrefix) + QString::number(number) + u']';
}

QString module()
{
    return QString::fromLatin1(errmem::kModule);
}

std::optional<quint32> bitsOfLine(double value)
{
    return Fehlerspeicher::bits32(value);
}

// The three fields of a value line. A line without quotes is cut at its
// first two commas where it stands; one with quotes takes the long way,
// which knows a quoted field.
void valueLineFields(const QString& line, std::array<QStringView, 3>& fields, QStringList& scratch)
{
    if (!line.contains(u'"')) {
        const qsizetype first = line.indexOf(u',');
        const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
        if (second >= 0) {
            const QStringView view(line);
            fields = {view.left(first), view.mid(first + 1, second - first - 1), view.mid(second + 1)};
            return;
        }
    }
    Util::splitLine(line, u",", 3, scratch);
    fields = {scratch[0], scratch[1], scratch[2]};
}

// A whole number of 1 to maxDigits digits with an optional minus sign,
// running up to the line's end or a comma; where it stopped is kept. "-0"
// is minus zero, as the general reading has it.
std::optional<double> plainNumber(QStringView line, qsizetype& at, int maxDigits)
{
    const bool negative = at < line.size() && line[at] == u'-';
    if (negative) ++at;
    const qsizetype first = at;
    qint64 value = 0;
    for (; at < line.size() && line[at] != u','; ++at) {
        const char16_t c = line[at].unicode();
        if (c < u'0' || c > u'9' || at - first >= maxDigits) return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (at == first) return std::nullopt;
    return negative ? -double(value) : double(value);
}

// The three numbers of a value line written as the program writes it
// ("51,4,1234": whole numbers, no blanks, no quotes), read in one pass; none
// for any other line, which takes the general reading of its fields (the
// same numbers for the lines this one takes).
struct PlainLine {
    qint16 index;
    qint16 subindex;
    double value;
};
std::optional<PlainLine> plainValueLine(QStringView line)
{
    qsizetype at = 0;
    const auto index = plainNumber(line, at, 5);
    if (!index || at >= line.size() || *index < -32768 || *index > 32767) return std::nullopt;
    ++at;
    const auto subindex = plainNumber(line, at, 5);
    if (!subindex || at >= line.size() || *subindex < -32768 || *subindex > 32767) return std::nullopt;
    ++at;
    const auto value = plainNumber(line, at, 15);
    if (!value || at != line.size()) return std::nullopt;
    return PlainLine{static_cast<qint16>(*index), static_cast<qint16>(*subindex), *value};
}

// The text of a value, made once for all entries that carry that value.
template <typename Make>
QString textOnce(QHash<double, QString>& made, double value, const Make& make)
{
    auto known = made.constFind(value);
    if (known == made.cend()) known = made.insert(value, make(value));
    return *known;
}

// A value's 8 hexadecimal digits as the parameter gives them for it: a
// whole number of 32 bits at once, anything else as the conversion has it.
QString hexText(double value)
{
    if (value == std::trunc(value) && value >= -2147483648.0 && value <= 4294967295.0) {
        static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
        auto bits = static_cast<quint32>(static_cast<qint64>(value));
        QString text(8, Qt::Uninitialized);
        for (int i = 7; i >= 0; --i, bits >>= 4) text[i] = kDigits[bits & 0xF];
        return text;
    }
    return Util::valueToHex(value, 8);
}

} // namespace

FaultSections::FaultSections(AppState& state, ParaListe& list, Fehlerspeicher& memory)
    : state_(state), list_(list), memory_(memory)
{
}

void FaultSections::dropFileList()
{
    gFileErrList.reset();
    gFileErrLoaded = false;
}

void FaultSections::writeFehlerspeicherDaten(const ErrParaListe* shown, QStringList& lines)
{
    if (!shown) return;
    guarded(state_, module(), QStringLiteral("writeFehlerspeicherDaten"), [&] {
        const char* mainNames[] = {errmem::kNumber, errmem::kClass, errmem::kTime, errmem::kQualifier};
        // Without the four addresses no section could be read back: a section
        // head without its value lines and its empty line would take the next
        // section's lines as its own, and the file would read back an error
        // memory it never held (corrupted data). So none is begun.
        for (const char* mainName : mainNames) {
            qint16 index = 0;
            qint16 subindex = 0;
            if (!list_.getIndexSubindex(QString::fromLatin1(mainName), index, subindex)) return;
        }
        QStringList written;
        int n = 0;
        for (const ErrParameter& e : shown->FehlerListe) {
            bool ok = false;
            const QString values[] = {QString::number(e.errNum), e.errClass, QString::number(e.errTimeVal),
                                      QString::number(e.errQual.toUInt(&ok, 16))};
            written << sectionHead(++n);
            for (qsizetype k = 0; k < kMainLines; ++k) {
                // The parameter as the reading looks it up (from the drive
                // while connected); its address heads the line.
                QString text;
                const parameter* p = memory_.LeseParam(QString::fromLatin1(mainNames[k]), text);
                if (!p) return;
                written << QStringLiteral("%1,%2,%3").arg(p->Index).arg(p->subindex).arg(values[k]);
            }
            for (const ErrParamZusatz& z : e.errParZusLst)
                written << QStringLiteral("%1,%2,%3").arg(z.index).arg(z.subindex).arg(fileNumberText(z.Value));
            written << QString();
        }
        lines << written;
    });
}

bool FaultSections::readSection(const QStringList& lines, qsizetype& at, QList<ValueLine>& values,
                                std::optional<GuiError>& stop)
{
    std::array<QStringView, 3> fields;
    QStringList scratch;
    for (++at; at < lines.size() && !lines[at].isEmpty(); ++at) {
        if (const std::optional<PlainLine> plain = plainValueLine(lines[at]);
            plain && bitsOfLine(plain->value)) {
            values.append({plain->index, plain->subindex, plain->value});
            continue;
        }
        valueLineFields(lines[at], fields, scratch);
        const auto index = files::readInt16Field(fields[0]);
        const auto subindex = files::readInt16Field(fields[1]);
        const auto value = files::readValueField(fields[2]);
        if (!index || !subindex || !value || !bitsOfLine(std::trunc(*value))) {
            stop = GuiError::internal(
                QStringLiteral("line %1: \"%2\" is no fault value line (index and subindex of 16 bits, a value of 32)")
                    .arg(at + 1)
                    .arg(lines[at].left(40)));
            return false;
        }
        values.append({*index, *subindex, *value});
    }
    return true;
}

void FaultSections::readFehlerspeicherDaten(const QStringList& lines)
{
    // The list goes; the mark stays as the files before left it, and only a
    // section read here sets it. Cleared here, a file without sections after
    // one with them would keep the earlier file's list on display, and the
    // next save would write it into this file (corrupted data); left set, the
    // load shows this file's empty list with its own fault words instead.
    gFileErrList.reset();
    // Window events run at a steady pace while a long file is read (a
    // pass for every line would cost more than the reading).
    Util::PacedEvents letEventsRun(Util::PacedEvents::kIntervalMilliseconds, clock);
    // First every section whole, then the values. A line that is no value
    // line (a field that is no number, a number its object cannot hold) is
    // not read as the numbers it begins with: that would show, and leave in
    // the parameter list, values the file never held (corrupted data). It
    // takes nothing of its own section and ends the reading, with the error
    // box; the sections before it stay.
    // The sections' lines one after the other, and where each section begins.
    QList<ValueLine> values;
    QList<qsizetype> starts;
    std::optional<GuiError> stop;
    int n = 1;
    QString head = sectionHead(n);
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (at % kLinesBetweenLooks == 0) letEventsRun();
        if (!lines[at].startsWith(head)) continue;
        const qsizetype start = values.size();
        if (!readSection(lines, at, values, stop)) {
            values.resize(start);
            break;
        }
        starts.append(start);
        // The section number is a 16-bit number: the one after 32767
        // overflows and ends the reading, the sections read so far stay.
        if (n == std::numeric_limits<qint16>::max()) {
            stop = GuiError::overflow();
            break;
        }
        head = sectionHead(++n);
    }
    starts.append(values.size());
    Reading reading;
    guarded(state_, module(), QStringLiteral("readFehlerspeicherDaten"), [&] {
        const auto stopWhereTheReadingStopped = [&stop] {
            if (stop) throw *stop;
        };
        const qsizetype count = starts.size() - 1;
        if (count == 0) return stopWhereTheReadingStopped();
        auto fileList = std::make_shared<ErrParaListe>();
        fileList->FehlerListe.reserve(count);
        for (qsizetype k = 0; k < count; ++k) {
            if (k % kSectionsBetweenLooks == 0) letEventsRun();
            const std::span<const ValueLine> section(values.constData() + starts[k], starts[k + 1] - starts[k]);
            if (!LeseParamQrxFehler(reading, *fileList, static_cast<qint32>(k + 1), section)) continue;
            // A section of fewer recorded values (what a description without
            // one of them writes) is read whole, and the reading goes on:
            // stopping there would lose the later entries of a file the
            // program wrote itself, and its next save would drop them for
            // good (lost data).
            const qsizetype last = std::min<qsizetype>(section.size(), kMainLines + kMaxRecordedLines);
            for (qsizetype j = kMainLines; j < last; ++j)
                LeseZusatzQrxParam(reading, fileList->FehlerListe.last(), section[j]);
        }
        gFileErrList = std::move(fileList);
        gFileErrLoaded = true;
        stopWhereTheReadingStopped();
    });
    for (const parameter* p : std::as_const(reading.touched)) p->notifyChanged();
}

parameter* FaultSections::takeLine(Reading& reading, const ValueLine& line)
{
    parameter* p = list_.getParameter(line.index, line.subindex);
    if (!p) return nullptr;
    p->wertGeraet = line.value;
    p->wertUser = line.value;
    if (!reading.touchedSet.contains(p)) {
        reading.touchedSet.insert(p);
        reading.touched.append(p);
    }
    return p;
}

bool FaultSections::LeseParamQrxFehler(Reading& reading, ErrParaListe& list, qint32 iErr,
                                       std::span<const ValueLine> values)
{
    if (values.size() < kMainLines) {
        guarded(state_, module(), QStringLiteral("LeseParamQrxFehler"), [iErr] {
            throw GuiError::internal(QStringLiteral("the section [FAULT_%1] has fewer than four value lines").arg(iErr));
        });
        return false;
    }
    const parameter* p = takeLine(reading, values[0]);
    if (!p) return false;
    ErrParameter e;
    e.errNum = *bitsOfLine(std::trunc(values[0].value));
    if (e.errNum == 0) return false;
    const QString number = hexText(p->wertUser);
    // The text is keyed by the code's last four digits.
    const quint32 code = number.right(4).toUInt(nullptr, 16);
    auto known = reading.texts.constFind(code);
    if (known == reading.texts.cend()) known = reading.texts.insert(code, memory_.errorText(number));
    e.errText = *known;
    e.errClass = textOnce(reading.classes, values[1].value, [](double v) { return fileNumberText(v); });
    if (!takeLine(reading, values[1])) return false;
    if (!(p = takeLine(reading, values[2]))) return false;
    e.errTime = p->wertUser == std::trunc(p->wertUser) ? Fehlerspeicher::runningTimeText(*bitsOfLine(p->wertUser))
                                                       : Fehlerspeicher::SekundenInZeit(hexText(p->wertUser));
    e.errTimeVal = *bitsOfLine(std::trunc(values[2].value));
    if (!(p = takeLine(reading, values[3]))) return false;
    e.errQual = textOnce(reading.qualifiers, p->wertUser, hexText);
    e.errDeviceStatus = Fehlerspeicher::deviceStatus(e);
    e.errNumberId = iErr;
    e.errNumPos = QString::number(iErr);
    list.FehlerListe.append(std::move(e));
    return true;
}

void FaultSections::LeseZusatzQrxParam(Reading& reading, ErrParameter& entry, const ValueLine& line)
{
    const parameter* p = takeLine(reading, line);
    if (!p) return;
    entry.errParZusLst.append(Fehlerspeicher::zusatzOf(*p));
}

std::shared_ptr<ErrParaListe> FaultSections::FehlerspeicherQrxLesen()
{
    std::shared_ptr<ErrParaListe> result;
    guarded(state_, module(), QStringLiteral("FehlerspeicherQrxLesen"), [&] {
        QString text;
        const parameter* faults = memory_.LeseParam(QString::fromLatin1(errmem::kFaultWord), text);
        if (!faults) return;
        const parameter* warnings = memory_.LeseParam(QString::fromLatin1(errmem::kWarningWord), text);
        if (!warnings) return;
        const auto faultBits = Fehlerspeicher::bits32(faults->wertGeraet);
        const auto warningBits = Fehlerspeicher::bits32(warnings->wertGeraet);
        if (!faultBits || !warningBits) throw GuiError::overflow();
        if (!gFileErrList) gFileErrList = std::make_shared<ErrParaListe>();
        gFileErrList->ActSingnalFehler = *faultBits;
        gFileErrList->ActWarnSingnalFehler = static_cast<quint16>(*warningBits & 0xFFFFu);
        result = gFileErrList;
    });
    return result;
}

} // namespace qoma::gui

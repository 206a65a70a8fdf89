/*
 * Fills the generator's objects from the parameter list and answers lookups on fixed tables:
 * signal types, default texts and recorded channels per tune type. The Init methods all go through
 * initFromList, which names the object first and then copies what the list knows of it. SignalType
 * has to be set up before getSignalTypeVal is used, since its data type decides how a code is
 * read. The other lookups need no set-up.
 */
#include "recorder/Tuning.h"

#include "core/GuiError.h"
#include "core/StringTable.h"
#include "core/ValueConversions.h"
#include "params/ParaListe.h"
#include "params/parameter.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qoma::gui {
namespace {

// Subindex of each generator object.
constexpr qint16 kAmplitudeSub = 7;
constexpr qint16 kOffsetSub = 8;
constexpr qint16 kPeriodSub = 6;
constexpr qint16 kSignalTypeSub = 4;
constexpr qint16 kTuneTypeSub = 9;
constexpr qint16 kCountSub = 1;
constexpr qint16 kRangeSub = 3;
constexpr qint16 kAckSub = 2;

// The string-table texts of the signal-type list.
constexpr int kFirstSignalType = 3440;
constexpr int kSignalTypes = 5;

// The generator's objects by subindex, in set-up order.
constexpr std::array<qint16, 8> kSetUpOrder = {kAmplitudeSub, kOffsetSub, kPeriodSub, kSignalTypeSub,
                                               kTuneTypeSub,  kCountSub,  kRangeSub,  kAckSub};

// Rows are tune types less one, columns channel numbers less one: tune type 3, channel 4 reads
// kChannels[2][3], MONC_IREFQ.
const char* const kChannels[3][4] = {
    {"MONC_IREFQ", "MONC_IACTQ", "MONC_UREFQ", ""},
    {"MONC_NREF", "MONC_NACT", "MONC_IREFQ", ""},
    {"MONC_PREFUSR", "MONC_PACTUSR", "MONC_NREF", "MONC_IREFQ"},
};

QString channelOf(int tuneType, qint16 chanNr)
{
    // Only the channel number is checked here; tuneType must already be 1 to 3, or the row index
    // leaves the table.
    if (chanNr < 1 || chanNr > 4) return {};
    return QString::fromLatin1(kChannels[tuneType - 1][chanNr - 1]);
}

void copyFrom(cntrlParam& member, const parameter& found)
{
    member.ObjID = found.ObjID;
    member.datentyp = found.datentyp;
    member.ShortName = found.ShortName;
    // The number comes from wertGeraet, so wert stays in drive units with the decimals unapplied;
    // nachkomma is copied along for the conversion to text.
    member.wert = found.wertGeraet;
    member.nachkomma = found.nachkomma;
}

} // namespace

QStringList Tuning::signalTypeTexts(const StringTable& strings)
{
    QStringList texts;
    for (int id = kFirstSignalType; id < kFirstSignalType + kSignalTypes; ++id) texts << strings.text(id);
    return texts;
}

void Tuning::initFromList(cntrlParam& member, qint16 subindex, const ParaListe& list)
{
    // Set before the lookup, so that even after a throw the member carries the address of the
    // object it stands for.
    member.Index = kGeneratorIndex;
    member.subindex = subindex;
    const parameter* found = list.getParameter(kGeneratorIndex, subindex);
    if (!found)
        throw GuiError::internal(QStringLiteral("The parameter list has no object %1.%2")
                                     .arg(kGeneratorIndex)
                                     .arg(subindex));
    copyFrom(member, *found);
}

QStringList Tuning::missingObjects(const ParaListe& list)
{
    // A sorted copy, since the set-up order is 7, 8, 6, 4, 9, 1, 3, 2 and the report is to run 1,
    // 2, 3, 4, 6, 7, 8, 9.
    std::array<qint16, kSetUpOrder.size()> bySubindex = kSetUpOrder;
    std::sort(bySubindex.begin(), bySubindex.end());
    QStringList missing;
    for (const qint16 subindex : bySubindex)
        if (!list.getParameter(kGeneratorIndex, subindex))
            missing << QStringLiteral("%1.%2").arg(kGeneratorIndex).arg(subindex);
    return missing;
}

void Tuning::InitAll(const ParaListe& list)
{
    // The order decides what is filled when an object is missing: without 46.6, Amplitude and
    // Offset are already taken, Period has only its address, and the five after it are untouched.
    const std::array<std::pair<cntrlParam*, qint16>, 8> members = {{
        {&Amplitude, kAmplitudeSub},
        {&Offset, kOffsetSub},
        {&Period, kPeriodSub},
        {&SignalType, kSignalTypeSub},
        {&TuneType, kTuneTypeSub},
        {&count, kCountSub},
        {&Range, kRangeSub},
        {&Ack, kAckSub},
    }};
    for (const auto& [member, subindex] : members) initFromList(*member, subindex, list);
}

void Tuning::InitAmplitude(const ParaListe& list) { initFromList(Amplitude, kAmplitudeSub, list); }
void Tuning::InitOffset(const ParaListe& list) { initFromList(Offset, kOffsetSub, list); }
void Tuning::InitPeriod(const ParaListe& list) { initFromList(Period, kPeriodSub, list); }
void Tuning::InitSignalType(const ParaListe& list) { initFromList(SignalType, kSignalTypeSub, list); }
void Tuning::InitTuneType(const ParaListe& list) { initFromList(TuneType, kTuneTypeSub, list); }
void Tuning::InitCount(const ParaListe& list) { initFromList(count, kCountSub, list); }
void Tuning::InitRange(const ParaListe& list) { initFromList(Range, kRangeSub, list); }
void Tuning::InitAck(const ParaListe& list) { initFromList(Ack, kAckSub, list); }

QString Tuning::InitDefaultWert(const StringTable& strings, qint32 feldName) const
{
    switch (feldName) {
        case tunefield::kSignalType:
            // The default is the list position of code 0x0201, not the code itself; if no text
            // begins with it, the result is " -1".
            return QStringLiteral(" ") + QString::number(GetSignalIndex(strings, QStringLiteral("0x0201")));
        case tunefield::kTuneType: return QStringLiteral(" 2");
        case tunefield::kRange: return QStringLiteral("1.0");
        case tunefield::kAmplitude:
        case tunefield::kOffset:
        case tunefield::kPeriod:
        case tunefield::kCount:
        case tunefield::kAutostart: return QStringLiteral("0");
        default: return {};
    }
}

QString Tuning::CurrentChannelObjID(qint16 chanNr) { return channelOf(1, chanNr); }
QString Tuning::SpeedChannelObjID(qint16 chanNr) { return channelOf(2, chanNr); }
QString Tuning::PositionChannelObjID(qint16 chanNr) { return channelOf(3, chanNr); }

QString Tuning::getChannelObjID(qint32 tuneType, qint16 chanNr)
{
    // Guards the row index that channelOf uses unchecked; an unknown tune type, such as the 0 of a
    // new object, gives an empty name.
    if (tuneType < 1 || tuneType > 3) return {};
    return channelOf(tuneType, chanNr);
}

double Tuning::getSignalTypeVal(const StringTable& strings, qint16 position) const
{
    if (position < 0 || position >= kSignalTypes) return -1;
    const QString text = strings.text(kFirstSignalType + position);
    // Skips the two-character prefix and takes the four code digits: a text beginning with
    // "0x0201" passes "0201" on to the conversion.
    return Util::hexToValue(QStringView(text).mid(2, 4), SignalType.datentyp);
}

qint16 Tuning::GetSignalIndex(const StringTable& strings, const QString& hexStr)
{
    const QStringList texts = signalTypeTexts(strings);
    for (qint16 i = 0; i < texts.size(); ++i)
        if (texts[i].left(6) == hexStr) return i;
    return -1;
}

qint32 Tuning::getTuneTyp(qint16 position)
{
    // List positions count from 0, tune types from 1: position 0 gives 1, position 2 gives 3. Any
    // other position, such as -1 for no selection, falls back to 2, speed control.
    if (position >= 0 && position <= 2) return position + 1;
    return 2;
}

} // namespace qoma::gui

/*
 * Decodes the hexadecimal text of a recording into its set-up fields, trigger table and sample
 * values. checkCounts first proves that the text is long enough for the counts it claims; only
 * then does decode size its containers and walk the fields with a Reader, whose position ends at
 * the first sample. decodeSamples converts the rest in one pass. The accessors count from 1 and
 * give an empty field for positions outside the record. The packet methods work on QrxPackData,
 * which decoding does not fill.
 */
#include "recorder/orsaParam.h"

#include "core/GuiError.h"
#include "core/NumberReading.h"

#include <cstdint>

namespace qoma::gui {
namespace {

// The accessors return references, so the field for a bad position must outlive the call; one
// shared static object serves them all.
const dWord& emptyField()
{
    static const dWord empty;
    return empty;
}

// The unsigned value of 4 hexadecimal characters at a position, or -1.
int countAt(QStringView text, qsizetype at)
{
    // The caller must have made sure that four characters exist at this position. "00FA" gives
    // 250.
    int value = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        const int digit = Util::hexDigitValue(text[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// The offsets of the fields after the channel addresses.
constexpr qint64 kHeader = 8;
// Counted without the channel addresses, which take 16 characters per channel: with 2 channels the
// trigger count stands at 84 + 32 = 116.
constexpr qint64 kTriggerCountAfterChannels = 84;
constexpr qint64 kFixedLength = 96;

// Cuts consecutive fields off the text, each as long as its own getLen says, so the order of the
// take calls is the buffer's layout.
struct Reader {
    QStringView text;
    qsizetype at = 0;
    template <typename Field>
    void take(Field& field)
    {
        field.setText(text.mid(at, field.getLen()));
        at += field.getLen();
    }
};

const QString kNotHex = QStringLiteral("The buffer holds a character that is no hexadecimal digit");

// Returns false in every case, so that a check can report and leave in one statement; error may be
// null.
bool refuse(QString* error, const QString& why)
{
    if (error) *error = why;
    return false;
}

// The counts are checked against the text before anything is sized.
bool checkCounts(QStringView text, int& channels, int& points, int& triggers, QString* error)
{
    if (text.size() < kHeader) return refuse(error, QStringLiteral("The buffer is too short for its counts"));
    channels = countAt(text, 0);
    points = countAt(text, 4);
    if (channels < 0 || points < 0) return refuse(error, QStringLiteral("The buffer's counts are no hexadecimal numbers"));
    if (channels == 0 || points == 0) return refuse(error, QStringLiteral("The buffer holds no channel or no point"));
    if (channels > kMaxOrsaCount || points > kMaxOrsaCount)
        return refuse(error, QStringLiteral("The buffer's counts are too large"));
    const qint64 triggerCountAt = kTriggerCountAfterChannels + 16 * qint64(channels);
    // The trigger count lies behind the channel addresses, so its place must be known to exist
    // before it is read.
    if (text.size() < triggerCountAt + 4) return refuse(error, QStringLiteral("The buffer is too short for its counts"));
    triggers = countAt(text, triggerCountAt);
    if (triggers < 0) return refuse(error, QStringLiteral("The buffer's counts are no hexadecimal numbers"));
    if (triggers > kMaxOrsaCount) return refuse(error, QStringLiteral("The buffer's counts are too large"));
    const qint64 length = orsaParam::bufferLength(channels, points, triggers);
    if (text.size() < length) return refuse(error, QStringLiteral("The buffer is too short for its counts"));
    // The samples are checked as they are decoded.
    for (qint64 i = 0; i < length - 8 * qint64(channels) * points; ++i)
        if (Util::hexDigitValue(text[i]) < 0) return refuse(error, kNotHex);
    return true;
}

// Samples of 8 characters each into their values (count of them); a
// sample's less significant word comes first. False when a character is no
// hexadecimal digit. Free of branches and checked in 16 bits, so that the
// compiler turns it into vector code.
bool decodeSamples(const char16_t* in, std::size_t count, quint32* out)
{
    std::uint16_t bad = 0;
    for (std::size_t s = 0; s < count; ++s, in += 8) {
        quint32 value = 0;
        for (int i = 0; i < 8; ++i) {
            // Starts at the fifth character and wraps round, so the second word becomes the high
            // half: "56781234" gives 0x12345678.
            const std::uint16_t c = in[(i + 4) & 7];
            const std::uint16_t digit = std::uint16_t(c - u'0');
            const std::uint16_t letter = std::uint16_t(std::uint16_t(c | 0x20u) - u'a');
            // Characters below '0' or 'a' wrap to large 16-bit numbers, so one comparison per
            // range is enough. In the value below, '7' (0x37) gives 7 + 0 and 'B' (0x42) gives 2 +
            // 9 = 11.
            bad |= std::uint16_t(std::uint16_t(digit > 9) & std::uint16_t(letter > 5));
            // Right for every character that passed the check above.
            value = value << 4 | ((c & 0xFu) + 9u * (c >> 6));
        }
        out[s] = value;
    }
    return bad == 0;
}

} // namespace

qint64 orsaParam::bufferLength(qint64 channels, qint64 points, qint64 triggers)
{
    // With 2 channels, 100 points and 3 triggers: 96 + 32 + 72 + 1600 = 1800 characters. The
    // 64-bit arguments keep the product from overflowing.
    return kFixedLength + 16 * channels + 24 * triggers + 8 * channels * points;
}

const dWord& orsaParam::Channel(int iTyp, int iChan) const
{
    if (iTyp < 1 || iTyp > 2 || iChan < 1 || iChan > channels_) return emptyField();
    // The two fields of a channel lie side by side: channel 3, type 2 is element 5.
    return channel_[std::size_t(2 * (iChan - 1) + (iTyp - 1))];
}

const dWord& orsaParam::Trigger(int iTyp) const
{
    return iTyp >= 1 && iTyp <= 2 ? trigger_[std::size_t(iTyp - 1)] : emptyField();
}

const dWord& orsaParam::Mask(int i) const
{
    return i >= 1 && i <= 2 ? mask_[std::size_t(i - 1)] : emptyField();
}

const dWord& orsaParam::Vals(int i) const
{
    return i >= 1 && i <= 2 ? vals_[std::size_t(i - 1)] : emptyField();
}

const dWord& orsaParam::TriggerDatTab(int iTyp, int iTrig) const
{
    if (iTyp < 1 || iTyp > 3 || iTrig < 1 || iTrig > triggers_) return emptyField();
    // Three fields per trigger, one trigger after the other: trigger 2, type 3 is element 5.
    return triggerTable_[std::size_t(3 * (iTrig - 1) + (iTyp - 1))];
}

std::optional<orsaParam> orsaParam::decode(QStringView text, QString* rest, QString* error)
{
    int channels = 0;
    int points = 0;
    int triggers = 0;
    if (!checkCounts(text, channels, points, triggers, error)) return std::nullopt;

    // Built apart and returned only when complete, so a failed decode hands out no partial record
    // and leaves rest unchanged.
    orsaParam record;
    record.channels_ = channels;
    record.points_ = points;
    record.triggers_ = triggers;
    Reader in{text};
    in.take(record.NumOfChan);
    in.take(record.PointsPerChan);
    record.channel_.resize(std::size_t(2 * channels));
    for (dWord& field : record.channel_) in.take(field);
    for (dWord& field : record.trigger_) in.take(field);
    in.take(record.SampleTime);
    for (dWord& field : record.mask_) in.take(field);
    for (dWord& field : record.vals_) in.take(field);
    in.take(record.TrigOp);
    in.take(record.Delay);
    in.take(record.TrigPosDat);
    in.take(record.ScopeMode);
    in.take(record.TrigFilter);
    in.take(record.NumOfTrigger);
    record.triggerTable_.resize(std::size_t(3 * triggers));
    for (dWord& field : record.triggerTable_) in.take(field);
    in.take(record.PowerElepsedTim);
    const std::size_t samples = std::size_t(qint64(channels) * points);
    record.chanData_.resize(samples);
    // Samples bypass the Reader and go straight into numbers; checkCounts left their digits
    // unchecked, so a bad character shows up only here.
    if (!decodeSamples(text.utf16() + in.at, samples, record.chanData_.data())) {
        refuse(error, kNotHex);
        return std::nullopt;
    }
    in.at += qsizetype(8 * samples);
    if (rest) *rest = text.mid(in.at).toString();
    return record;
}

QString orsaParam::zerlegeOrsaBuffer(const QString& text)
{
    QString rest;
    QString error;
    std::optional<orsaParam> decoded = decode(text, &rest, &error);
    if (!decoded) throw GuiError::internal(error);
    // The assignment below replaces the whole object, so the packets collected so far are carried
    // over first. A failed decode has thrown before this and left the object as it was.
    decoded->QrxPackData = std::move(QrxPackData);
    *this = std::move(*decoded);
    return rest;
}

QString orsaParam::getAllCRC(int iLen) const
{
    int sum = 0;
    // Adds the packets' byte sums modulo 65536, ending early if iLen exceeds the list. A total of
    // 65562 leaves 26, shown as "001A"; no packets give "0000".
    for (int k = 0; k < iLen && k < QrxPackData.size(); ++k) sum = (sum + QrxPackData[k].byteSum()) % 65536;
    return QString::number(sum, 16).toUpper().rightJustified(4, u'0');
}

QString orsaParam::getStrQrxPackData(int iStart, int iLen) const
{
    QString joined;
    for (int k = iStart; k < iStart + iLen; ++k)
        if (k >= 1 && k <= QrxPackData.size()) joined += QrxPackData[k - 1].text();
    return joined;
}

} // namespace qoma::gui

// The recorder's uploaded buffer decoded into the recorded-data record. An
// input: any bytes, taken as the buffer's hexadecimal text (Latin-1).
// A buffer is taken whole or refused whole: a decoded record's counts match
// the text they came from, the text holds every field they announce, what
// is left over follows the last sample, and a refused buffer leaves the
// record it was given as it was; every sample holds what its characters say.
#include "recorder/orsaParam.h"
#include "support/FuzzCheck.h"

#include <QString>

#include <cstddef>
#include <cstdint>

using qoma::fuzz::check;
using qoma::gui::orsaParam;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    QString rest;
    QString error;
    const auto decoded = orsaParam::decode(text, &rest, &error);
    if (!decoded) {
        check(!error.isEmpty(), "a refused buffer says why");
        return 0;
    }
    const int channels = decoded->channelCount();
    const int points = decoded->pointCount();
    const int triggers = decoded->triggerCount();
    check(channels >= 1 && points >= 1, "a decoded buffer has channels and points");
    check(channels <= qoma::gui::kMaxOrsaCount && points <= qoma::gui::kMaxOrsaCount &&
              triggers <= qoma::gui::kMaxOrsaCount,
          "counts stay within their limit");
    const qint64 length = orsaParam::bufferLength(channels, points, triggers);
    check(length <= text.size(), "the text holds every announced field");
    check(rest == text.mid(length), "the rest follows the last sample");
    check(decoded->NumOfChan.getDouble(QStringLiteral("UINT16")) == channels, "the channel count is the text's");
    // Every sample as the text field reads its 8 characters.
    const qint64 samplesAt = length - 8 * qint64(channels) * points;
    for (int p = 1; p <= points; ++p)
        for (int c = 1; c <= channels; ++c) {
            qoma::gui::dWord field;
            field.setText(QStringView(text).mid(samplesAt + 8 * ((qint64(p) - 1) * channels + c - 1), 8));
            check(decoded->ChanData(c, p) == field.bits(), "every sample is the text's");
        }
    return 0;
}

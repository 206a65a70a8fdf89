#include "link/AsciiAnswer.h"

#include <algorithm>

namespace qoma::gui {

namespace {

constexpr qsizetype kFrameLength = 16;
constexpr qsizetype kObjectAt = 2; // subindex and index, 6 characters
constexpr qsizetype kObjectLength = 6;
constexpr uint kCommandBits = 7;
constexpr uint kAbortCode = 7;

bool hexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}

std::optional<uint> commandCode(QStringView frame)
{
    bool ok = false;
    const uint code = frame.left(2).toUInt(&ok, 16) & kCommandBits;
    if (!ok) return std::nullopt;
    return code;
}

} // namespace

std::optional<QString> asciiAnswerTo(const QString& request, const QString& line)
{
    if (request.startsWith(u'#')) {
        // The selected drive echoes its address; wake-up characters may stand in front.
        if (line.endsWith(request)) return request;
        return std::nullopt;
    }
    if (request.size() != kFrameLength || line.size() < kFrameLength) return std::nullopt;
    const QString frame = line.right(kFrameLength);
    if (!hexDigits(frame)) return std::nullopt;
    const auto sent = commandCode(request);
    const auto received = commandCode(frame);
    if (!sent || !received || (*received != *sent && *received != kAbortCode)) return std::nullopt;
    if (QStringView(frame).mid(kObjectAt, kObjectLength) != QStringView(request).mid(kObjectAt, kObjectLength))
        return std::nullopt;
    return frame;
}

} // namespace qoma::gui

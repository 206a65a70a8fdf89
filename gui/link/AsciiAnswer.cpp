#include "link/AsciiAnswer.h"

#include <algorithm>

namespace qoma::gui {

namespace {

constexpr qsizetype kFrameLength = 16;
constexpr qsizetype kValueAt = 8; // 8 characters to the end

bool hexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    });
}

} // namespace

std::optional<QString> asciiAnswer(const QString& line)
{
    if (line.startsWith(u'#')) return line;
    if (line.size() < kFrameLength) return std::nullopt;
    const QString frame = line.right(kFrameLength);
    // A value field of other characters than hexadecimal digits is no
    // answer: its conversion would count them as 0 and give a value the
    // drive did not send (a plainly wrong result).
    if (!hexDigits(QStringView(frame).mid(kValueAt))) return std::nullopt;
    return frame;
}

} // namespace qoma::gui

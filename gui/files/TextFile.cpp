/*
 * Moves text and file names between Qt strings and the bytes on disk. File contents pass through
 * Windows-1252 and are split or joined at line ends here, while the opening, size limit and
 * replacing of files are left to the qoma::files functions. Names take another way: pathFromBytes
 * and pathToBytes are a matched pair that carries bytes which are not UTF-8 through a QString and
 * back, so a change to one needs the same change in the other.
 */
#include "files/TextFile.h"

#include "core/Cp1252.h"

#include "qoma/files/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace qoma::gui::files {

namespace {

// New files as any other program makes them: the umask decides.
constexpr mode_t kNewFileMode = 0666;

// The code point at i of a UTF-8 text, and its length; 0 for no valid sequence.
int utf8Sequence(const QByteArray& bytes, qsizetype i, char32_t& code)
{
    // A plain char may be signed, and a byte such as 0xC3 would then be negative and fail the
    // range tests below.
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char first = byte(i);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
    // character.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
        // The second byte's range is narrowed for some first bytes: after 0xE0 and 0xF0 a lower
        // one would be an overlong form, and after 0xF4 a higher one would pass U+10FFFF.
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F; // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not valid; this must come before the loop reads
    // the following bytes.
    if (i + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        // Each following byte adds six bits: for C3 A9, 3 shifted by six is 192, and 0x29 makes it
        // 233, U+00E9.
        code = (code << 6) | (next & 0x3F);
    }
    return length;
}

// The low surrogates that stand for a byte of a name that is not UTF-8.
constexpr char16_t kRawByteBase = 0xDC00;

} // namespace

QString FileFault::describe() const
{
    if (line <= 0) return text;
    // The text goes in last, so a "%1" inside it is not taken for a place to fill.
    return QStringLiteral("line %1: %2").arg(line).arg(text);
}

QStringList splitTextLines(const QByteArray& bytes, const std::function<void()>& everyFewLines)
{
    const QString text = cp1252::decode(bytes);
    QStringList lines;
    // One allocation for the list of a long file, not one per doubling.
    lines.reserve(text.count(u'\r') + 1);
    qsizetype start = 0;
    const qsizetype size = text.size();
    // "a\r\nb\rc" gives a, b and c. Two carriage returns in a row give an empty line between them,
    // a line end at the very end adds none, and an empty file gives an empty list.
    while (start < size) {
        qsizetype end = text.indexOf(u'\r', start);
        if (end < 0) end = size;
        lines << text.mid(start, end - start);
        start = end + 1;
        if (start < size && text[start] == u'\n') ++start;
        if (lines.size() % kLinesBetweenCalls == 0 && everyFewLines) everyFewLines();
    }
    return lines;
}

std::optional<QByteArray> readFileBytes(const QString& path, QString& error)
{
    std::string bytes;
    std::string reason;
    const QByteArray name = pathToBytes(path);
    switch (qoma::files::readRegularFile(std::string(name.constData(), std::size_t(name.size())),
                                         std::size_t(kMaxFileBytes), bytes, reason)) {
        case qoma::files::ReadStatus::Read:
            return QByteArray(bytes.data(), qsizetype(bytes.size()));
        case qoma::files::ReadStatus::Absent:
            // This case has no use for the reason text; the system's own wording for a missing
            // file is shown.
            error = QString::fromLocal8Bit(std::strerror(ENOENT));
            return std::nullopt;
        case qoma::files::ReadStatus::Refused:
            break;
    }
    error = pathFromBytes(QByteArray::fromStdString(reason));
    return std::nullopt;
}

bool writeTextLines(const QString& path, const QStringList& lines, QString& error)
{
    // The whole content is put together in memory before the file is touched. An empty list writes
    // an empty file.
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += cp1252::encode(line);
        bytes += "\r\n";
    }
    std::string reason;
    const QByteArray name = pathToBytes(path);
    if (!qoma::files::replaceRegularFile(std::string(name.constData(), std::size_t(name.size())),
                                         std::string_view(bytes.constData(), std::size_t(bytes.size())), kNewFileMode,
                                         reason)) {
        error = pathFromBytes(QByteArray::fromStdString(reason));
        return false;
    }
    return true;
}

QString pathFromBytes(const QByteArray& bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // ASCII must be taken here: utf8Sequence answers 0 for it, and the branch below would turn
        // it into a raw-byte character.
        if (byte < 0x80) {
            path += QChar(byte);
            ++i;
            continue;
        }
        char32_t code = 0;
        if (const int length = utf8Sequence(bytes, i, code)) {
            path += QString::fromUcs4(&code, 1);
            i += length;
        } else {
            // A byte 0xFF becomes U+DCFF. No valid sequence decodes to a lone surrogate, so this
            // cannot be confused with a real character.
            path += QChar(char16_t(kRawByteBase + byte));
            ++i;
        }
    }
    return path;
}

QByteArray pathToBytes(const QString& path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // A low surrogate met here stands alone, since the pair branch below steps over its second
        // half. U+DCFF becomes the byte 0xFF again.
        if (unit >= kRawByteBase + 0x80 && unit <= kRawByteBase + 0xFF) {
            bytes += char(unit - kRawByteBase);
        } else if (path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            // Both halves are converted together, because neither is a character by itself.
            bytes += QStringView(path).mid(i, 2).toUtf8();
            ++i;
        } else {
            bytes += QStringView(path).mid(i, 1).toUtf8();
        }
    }
    return bytes;
}

} // namespace qoma::gui::files

#include "files/TextFile.h"

#include "core/Cp1252.h"

#include "qoma/files/RegularFile.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <string>

namespace qoma::gui::files {

namespace {

// New files as any other program makes them: the umask decides.
constexpr mode_t kNewFileMode = 0666;

// The text of the bytes: Windows-1252, or what their byte-order mark says.
std::optional<QString> decodeText(const QByteArray& bytes, std::optional<FileFault>& fault)
{
    std::optional<QStringConverter::Encoding> encoding;
    qsizetype mark = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = QStringConverter::Utf8;
        mark = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
        mark = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
        mark = 2;
    }
    if (!encoding) return cp1252::decode(bytes);
    QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(mark));
    if (decoder.hasError()) {
        fault = FileFault{0, QStringLiteral("the file's byte-order mark says %1, but its text is not")
                                 .arg(QString::fromLatin1(QStringConverter::nameForEncoding(*encoding)))};
        return std::nullopt;
    }
    return text;
}

// The code point at i of a UTF-8 text, and its length; 0 for no valid sequence.
int utf8Sequence(const QByteArray& bytes, qsizetype i, char32_t& code)
{
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
    const unsigned char first = byte(i);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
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
    if (i + length > bytes.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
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
    return QStringLiteral("line %1: %2").arg(line).arg(text);
}

TextLines splitTextLines(const QByteArray& bytes, const std::function<void()>& everyFewLines)
{
    TextLines result;
    const std::optional<QString> decoded = decodeText(bytes, result.fault);
    if (!decoded) return result;
    const QString& text = *decoded;
    // One allocation for the list of a long file, not one per doubling.
    result.lines.reserve(text.count(u'\n') + 1);
    int lineNumber = 1;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        const bool atEnd = i == size;
        const QChar c = atEnd ? QChar(u'\n') : text[i];
        if (c == u'\0') {
            result.fault = FileFault{lineNumber, QStringLiteral("the line holds a NUL character")};
            return result;
        }
        if (i - start > kMaxLineLength) {
            result.fault = FileFault{lineNumber, QStringLiteral("the line is longer than %1 characters").arg(kMaxLineLength)};
            return result;
        }
        if (c != u'\r' && c != u'\n') continue;
        if (atEnd && start == size) break; // the last line ended with its line end
        result.lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ++i;
        start = i + 1;
        if (++lineNumber % kLinesBetweenCalls == 0 && everyFewLines) everyFewLines();
    }
    return result;
}

QString unreadableLine(const QString& line)
{
    if (line.size() > kMaxLineLength) return QStringLiteral("it is longer than %1 characters").arg(kMaxLineLength);
    for (const QChar c : line) {
        if (c == u'\r' || c == u'\n') return QStringLiteral("it holds a line break");
        if (c == u'\0') return QStringLiteral("it holds a NUL character");
    }
    return QString();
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
        if (unit >= kRawByteBase + 0x80 && unit <= kRawByteBase + 0xFF) {
            bytes += char(unit - kRawByteBase);
        } else if (path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            bytes += QStringView(path).mid(i, 2).toUtf8();
            ++i;
        } else {
            bytes += QStringView(path).mid(i, 1).toUtf8();
        }
    }
    return bytes;
}

} // namespace qoma::gui::files

#include "files/TextFile.h"

#include "core/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace qoma::gui::files {

namespace {

bool hasHighBytes(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

} // namespace

QString FileFault::describe() const
{
    if (line <= 0) return text;
    return QStringLiteral("line %1: %2").arg(line).arg(text);
}

TextLines splitTextLines(const QByteArray& bytes)
{
    TextLines result;
    if (bytes.startsWith("\xEF\xBB\xBF") || (hasHighBytes(bytes) && isUtf8(bytes))) {
        result.fault = FileFault{0, QStringLiteral("the file is UTF-8 text, not Windows-1252")};
        return result;
    }
    int lineNumber = 1;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i <= size; ++i) {
        const bool atEnd = i == size;
        const char c = atEnd ? '\r' : bytes[i];
        if (c == '\0') {
            result.fault = FileFault{lineNumber, QStringLiteral("the line holds a NUL character")};
            return result;
        }
        if (c == '\n') {
            result.fault = FileFault{lineNumber, QStringLiteral("a line feed without its carriage return")};
            return result;
        }
        if (i - start > kMaxLineLength) {
            result.fault = FileFault{lineNumber, QStringLiteral("the line is longer than %1 characters").arg(kMaxLineLength)};
            return result;
        }
        if (c != '\r') continue;
        if (atEnd && start == size) break; // the last line ended with its line end
        result.lines << cp1252::decode(bytes.mid(start, i - start));
        if (i + 1 < size && bytes[i + 1] == '\n') ++i;
        start = i + 1;
        ++lineNumber;
    }
    return result;
}

std::optional<QByteArray> readFileBytes(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return std::nullopt;
    }
    return bytes;
}

bool writeTextLines(const QString& path, const QStringList& lines, QString& error)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += cp1252::encode(line);
        bytes += "\r\n";
    }
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails the write here and not unseen in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        file.error() != QFileDevice::NoError || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace qoma::gui::files

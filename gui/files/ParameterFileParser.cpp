#include "files/ParameterFileParser.h"

#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "files/ParameterFileFormat.h"

#include <cmath>

namespace qoma::gui::files {

namespace {

// The blanks around a field that the reader drops: only those the file's
// code page can write (tab to carriage return, space, no-break space). A
// field read with other blanks around it (U+3000, say) could not be written
// back as it was read.
bool isWritableBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r') || u == u'\u00A0';
}

QStringView withoutBlanks(QStringView text)
{
    while (!text.isEmpty() && isWritableBlank(text.front())) text = text.mid(1);
    while (!text.isEmpty() && isWritableBlank(text.back())) text.chop(1);
    return text;
}

bool isDigits(QStringView text)
{
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool isWholeNumber(QStringView text)
{
    return isDigits(text.startsWith(u'-') ? text.mid(1) : text);
}

// Digits with an optional sign, fraction and exponent; "." as decimal point.
bool isDecimalNumber(QStringView text)
{
    if (text.startsWith(u'-')) text = text.mid(1);
    qsizetype exponent = text.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (exponent >= 0) {
        QStringView power = text.mid(exponent + 1);
        if (power.startsWith(u'-') || power.startsWith(u'+')) power = power.mid(1);
        if (!isDigits(power)) return false;
        text = text.left(exponent);
    }
    const qsizetype point = text.indexOf(u'.');
    if (point < 0) return isDigits(text);
    return isDigits(text.left(point)) && isDigits(text.mid(point + 1));
}

// A whole number of at most 15 digits, the most of a file's values, read
// without the general conversion (exact in a double); none for anything else.
std::optional<double> shortWholeNumber(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.size() > 15 || !isDigits(digits)) return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) value = value * 10 + (c.unicode() - u'0');
    return negative ? -double(value) : double(value);
}

bool isHexNumber(QStringView text)
{
    if (!text.startsWith(u"0x") || text.size() < 3 || text.size() > 10) return false;
    for (const QChar c : text.mid(2))
        if (Util::hexDigitValue(c) < 0) return false;
    return true;
}

// A 16-bit field, or why not.
std::optional<qint16> int16Field(QStringView text, const QString& what, QString& why)
{
    const QStringView field = withoutBlanks(text);
    if (!isWholeNumber(field)) {
        why = QStringLiteral("the %1 \"%2\" is not a whole number").arg(what, text.toString());
        return std::nullopt;
    }
    // Most fields are short: read without the general conversion.
    const std::optional<double> shortValue = shortWholeNumber(field);
    bool ok = shortValue.has_value();
    const qlonglong value = ok ? static_cast<qlonglong>(*shortValue) : field.toLongLong(&ok);
    if (!ok || value < -32768 || value > 32767) {
        why = QStringLiteral("the %1 %2 is outside 16 bits").arg(what, field.toString());
        return std::nullopt;
    }
    return static_cast<qint16>(value);
}

// A number field of the file as the number reading takes it, rounded to 16
// bits; none beyond them.
std::optional<qint16> number16(const QString& field)
{
    const double value = Util::roundHalfEven(Util::readNumber(field));
    if (!(value >= -32768 && value <= 32767)) return std::nullopt;
    return static_cast<qint16>(value);
}

bool readAddress(const QStringList& fields, qint16& index, qint16& subindex)
{
    const auto i = number16(fields[0]);
    const auto s = number16(fields[1]);
    if (!i || !s) return false;
    index = *i;
    subindex = *s;
    return true;
}

FileFault overflow(int line)
{
    return FileFault{line, QStringLiteral("Overflow")};
}

class Parser {
public:
    Parser(ParameterFileContent& content, const std::function<void()>& everyFewLines)
        : content_(content), everyFewLines_(everyFewLines)
    {}

    void run()
    {
        const QStringList& lines = content_.lines;
        qsizetype n = 0;
        for (; n < lines.size() && lines[n].startsWith(u'#'); ++n) {
            readHeader(lines[n]);
            pace(n);
        }
        for (; n < lines.size(); ++n) {
            readLine(n, lines[n]);
            pace(n);
        }
    }

private:
    enum class Section { None, Parameter, Monitoring, Other };

    void pace(qsizetype n)
    {
        if (n % kLinesBetweenCalls == 0 && everyFewLines_) everyFewLines_();
    }

    void readHeader(const QString& line)
    {
        const QStringView key = QStringView(line).left(11);
        if (key == QStringView(qrx::kDevDevName).left(11))
            content_.deviceName = line.mid(12, qrx::kDeviceNameLength);
        else if (key == QStringView(qrx::kDevMotType).left(11))
            content_.motorType = line.mid(12);
        else if (key == QStringView(qrx::kDevPrgNumb).left(11))
            content_.programNumber = line.mid(14, 8);
        else if (key == QStringView(qrx::kDevPrgVers).left(11))
            content_.programVersion = line.mid(14, 8);
    }

    void readLine(qsizetype n, const QString& line)
    {
        noteMotionSequenceHead(n, line);
        if (section_ == Section::None) return startSection(n, line);
        if (line.isEmpty()) {
            section_ = Section::None;
            return;
        }
        if (section_ == Section::Parameter) readParameter(int(n + 1), line);
        // The section's last line is not used when it is the file's last.
        if (section_ == Section::Monitoring && n + 1 < content_.lines.size()) readMonitor(int(n + 1), line);
    }

    // Outside a section a line beginning with "[" opens one; only a line
    // that is exactly "[Parameter]" opens the parameter section (each time),
    // and only the first line beginning with "[Monitoring]" the monitoring
    // section. Other lines outside a section are no part of the file's data.
    void startSection(qsizetype n, const QString& line)
    {
        if (!line.startsWith(u'[')) return;
        section_ = Section::Other;
        if (line == QStringView(qrx::kParameter) && !content_.parameterFault) {
            section_ = Section::Parameter;
        } else if (line.startsWith(QStringView(qrx::kMonitoring)) && !monitoringRead_) {
            monitoringRead_ = true;
            section_ = Section::Monitoring;
        }
    }

    // The records' head is any line that begins with it, wherever it stands:
    // also right after another section's last line, with no empty line
    // between. Its field lines run to the next empty line; a head among them
    // is one of them. A line of another section that merely begins like the
    // head (a recording's comment) is followed by that section's empty line,
    // so it brings no records.
    void noteMotionSequenceHead(qsizetype n, const QString& line)
    {
        if (inMotionSequence_) {
            inMotionSequence_ = !line.isEmpty();
            return;
        }
        if (!line.startsWith(QStringView(qrx::kMotionSequenceData))) return;
        content_.motionSequenceHeads.append(n);
        inMotionSequence_ = true;
    }

    void readParameter(int number, const QString& line)
    {
        // A line without its value field carries no value.
        if (line.count(u',') < 2) return;
        QStringList fields;
        Util::splitLine(line, u",", 4, fields);
        ParameterFileEntry entry;
        if (!readAddress(fields, entry.index, entry.subindex)) {
            content_.parameterFault = overflow(number);
            section_ = Section::Other;
            return;
        }
        entry.value = Util::textToValue(fields[2]);
        entry.line = number;
        entry.text = fields[2];
        content_.parameters.append(entry);
    }

    void readMonitor(int number, const QString& line)
    {
        QStringList fields;
        Util::splitLine(line, u",", 3, fields);
        MonitorEntry entry;
        if (!readAddress(fields, entry.index, entry.subindex)) {
            content_.monitoringFault = overflow(number);
            section_ = Section::Other;
            return;
        }
        content_.monitoring.append(entry);
    }

    ParameterFileContent& content_;
    const std::function<void()>& everyFewLines_;
    Section section_ = Section::None;
    bool monitoringRead_ = false;
    bool inMotionSequence_ = false;
};

} // namespace

std::optional<qint16> readInt16Field(QStringView text)
{
    QString why;
    return int16Field(text, QString(), why);
}

std::optional<double> readValueField(QStringView text)
{
    const QStringView trimmed = withoutBlanks(text);
    if (const std::optional<double> whole = shortWholeNumber(trimmed)) return whole;
    if (isHexNumber(trimmed)) return double(trimmed.mid(2).toUInt(nullptr, 16));
    if (!isDecimalNumber(trimmed)) return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

ParameterFileContent parseParameterFile(const QByteArray& bytes, const std::function<void()>& everyFewLines)
{
    ParameterFileContent content;
    content.lines = splitTextLines(bytes, everyFewLines);
    Parser(content, everyFewLines).run();
    return content;
}

} // namespace qoma::gui::files

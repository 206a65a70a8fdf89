#include "files/ParameterFileParser.h"

#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "files/ParameterFileFormat.h"

#include <QSet>

#include <cmath>

namespace qoma::gui::files {

namespace {

enum class Section { None, Parameter, Monitoring, Other };

// "[<prefix><digits>]": a numbered section, checked by hand (a file may
// hold a hundred thousand of them).
bool isNumberedSection(QStringView name, const char16_t* prefix)
{
    const QStringView head(prefix);
    if (!name.startsWith(head) || !name.endsWith(u']')) return false;
    const QStringView number = name.mid(head.size(), name.size() - head.size() - 1);
    if (number.isEmpty()) return false;
    for (const QChar c : number)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool isKnownSection(const QString& name)
{
    if (isNumberedSection(name, qrx::kFaultPrefix) || isNumberedSection(name, qrx::kTunePrefix)) return true;
    static const QStringList fixed = {
        QString::fromUtf16(qrx::kParameter),   QString::fromUtf16(qrx::kMonitoring),
        QString::fromUtf16(qrx::kSynchronousErrors), QString::fromUtf16(qrx::kMotionSequenceData),
        QString::fromUtf16(qrx::kScopeData),   QString::fromUtf16(qrx::kScopeSignal),
        QString::fromUtf16(qrx::kScopeComment),
    };
    return fixed.contains(name);
}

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

// Index and subindex of fields 0 and 1.
bool readAddress(const QStringList& fields, qint16& index, qint16& subindex, QString& why)
{
    const auto i = int16Field(fields[0], QStringLiteral("index"), why);
    if (!i) return false;
    const auto s = int16Field(fields[1], QStringLiteral("subindex"), why);
    if (!s) return false;
    index = *i;
    subindex = *s;
    return true;
}

class Parser {
public:
    Parser(ParsedParameterFile& out, const std::function<void()>& everyFewLines)
        : out_(out), content_(out.content), everyFewLines_(everyFewLines)
    {}

    void run(const TextLines& text)
    {
        content_.lines = text.lines;
        const QStringList& lines = content_.lines;
        if (lines.isEmpty() || lines[0] != QStringView(qrx::kFileFormatLine))
            return fail(1, QStringLiteral("the file does not begin with \"%1\"").arg(QString::fromUtf16(qrx::kFileFormatLine)));
        qsizetype n = 1;
        for (; n < lines.size() && lines[n].startsWith(u'#'); ++n) readHeader(lines[n]);
        for (; n < lines.size() && !out_.fault; ++n) {
            readLine(int(n + 1), lines[n]);
            if (n % kLinesBetweenCalls == 0 && everyFewLines_) everyFewLines_();
        }
        if (out_.fault) return;
        if (section_ != Section::None)
            return fail(int(lines.size()), QStringLiteral("the file ends inside the section %1: it was cut short").arg(sectionName_));
        if (!seen_.contains(QString::fromUtf16(qrx::kParameter)))
            return fail(0, QStringLiteral("the file has no %1 section").arg(QString::fromUtf16(qrx::kParameter)));
    }

private:
    void fail(int line, const QString& text) { out_.fault = FileFault{line, text}; }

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

    void readLine(int number, const QString& line)
    {
        if (section_ == Section::None) return startSection(number, line);
        if (line.isEmpty()) {
            section_ = Section::None;
            return;
        }
        QString why;
        if (section_ == Section::Parameter && !readParameter(number, line, why)) return fail(number, why);
        if (section_ == Section::Monitoring && !readMonitor(line, why)) return fail(number, why);
    }

    void startSection(int number, const QString& line)
    {
        if (line.isEmpty()) return;
        if (!line.startsWith(u'['))
            return fail(number, QStringLiteral("a line outside any section: \"%1\"").arg(line.left(40)));
        const qsizetype close = line.indexOf(u']');
        if (close < 0) return fail(number, QStringLiteral("a section name without \"]\""));
        const QString name = line.left(close + 1);
        if (!isKnownSection(name)) return fail(number, QStringLiteral("an unknown section %1").arg(name.left(40)));
        if (name == QStringView(qrx::kParameter) && line != name)
            return fail(number, QStringLiteral("text after the section name %1").arg(name));
        if (seen_.contains(name)) return fail(number, QStringLiteral("the section %1 appears twice").arg(name));
        seen_.insert(name);
        sectionName_ = name;
        if (name == QStringView(qrx::kMotionSequenceData)) content_.motionSequenceHead = number - 1;
        if (name == QStringView(qrx::kParameter))
            section_ = Section::Parameter;
        else if (name == QStringView(qrx::kMonitoring))
            section_ = Section::Monitoring;
        else
            section_ = Section::Other;
    }

    bool readParameter(int number, const QString& line, QString& why)
    {
        QStringList fields;
        Util::splitLine(line, u",", 4, fields);
        if (line.count(u',') < 2 || withoutBlanks(fields[2]).isEmpty()) {
            why = QStringLiteral("a parameter line needs index, subindex and value");
            return false;
        }
        ParameterFileEntry entry;
        if (!readAddress(fields, entry.index, entry.subindex, why)) return false;
        const auto value = readValueField(fields[2]);
        if (!value) {
            why = QStringLiteral("the value \"%1\" is not a number").arg(fields[2].left(40));
            return false;
        }
        entry.value = *value;
        entry.line = number;
        entry.text = withoutBlanks(fields[2]).toString();
        content_.parameters.append(entry);
        return true;
    }

    bool readMonitor(const QString& line, QString& why)
    {
        QStringList fields;
        Util::splitLine(line, u",", 3, fields);
        if (!line.contains(u',')) {
            why = QStringLiteral("a monitoring line needs index and subindex");
            return false;
        }
        MonitorEntry entry;
        if (!readAddress(fields, entry.index, entry.subindex, why)) return false;
        content_.monitoring.append(entry);
        return true;
    }

    ParsedParameterFile& out_;
    ParameterFileContent& content_;
    Section section_ = Section::None;
    QString sectionName_;
    // A set: a file may hold many thousand numbered sections.
    QSet<QString> seen_;
    const std::function<void()>& everyFewLines_;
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

ParsedParameterFile parseParameterFile(const QByteArray& bytes, const std::function<void()>& everyFewLines)
{
    ParsedParameterFile parsed;
    const TextLines text = splitTextLines(bytes, everyFewLines);
    if (text.fault) {
        parsed.fault = text.fault;
        return parsed;
    }
    Parser(parsed, everyFewLines).run(text);
    if (parsed.fault) parsed.content = {};
    return parsed;
}

} // namespace qoma::gui::files

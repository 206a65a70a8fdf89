#include "recorder/cntrlParam.h"

#include "core/GuiError.h"
#include "core/ValueConversions.h"
#include "core/services/ObjectAccessServices.h"
#include "params/TypedValue.h"
#include "recorder/RecorderNumbers.h"

#include <cmath>

namespace qoma::gui {

QString cntrlParam::GetSixIxAsHexString() const
{
    return Util::int16ToHex(subindex, 4).rightJustified(4, u'0') + Util::int16ToHex(Index, 4).rightJustified(4, u'0');
}

quint32 cntrlParam::addressValue() const
{
    return (quint32(quint16(subindex)) << 16) | quint16(Index);
}

void cntrlParam::readPar(ObjectAccessServices& link)
{
    strWert = link.readObject(Index, subindex, QString());
}

QString cntrlParam::writePar(ObjectAccessServices& link) const
{
    return link.writeObject(Index, subindex, signedNumberText(wert));
}

void cntrlParam::strWertToWert()
{
    wert = Util::hexToValue(strWert, datentyp.isEmpty() ? QStringView(Util::kUint32) : QStringView(datentyp));
}

QString cntrlParam::getWertAsString(const QLocale& locale) const
{
    if (nachkomma == 0) {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        if (wert == std::floor(wert) && std::fabs(wert) < 1e15) return QString::number(static_cast<qint64>(wert));
        return plain.toString(wert, 'g', 15);
    }
    // wert counts units of the last shown digit: round it (halves away from
    // zero) and put the separator in, so no binary fraction rounds wrongly.
    const double whole = std::round(std::fabs(wert));
    QString digits = QString::number(whole, 'f', 0).rightJustified(nachkomma + 1, u'0');
    digits.insert(digits.size() - nachkomma, locale.decimalPoint());
    return wert < 0 && whole != 0 ? QStringLiteral("-") + digits : digits;
}

bool cntrlParam::setStringToWert(const QString& text)
{
    // Within what the data type holds: beyond it the object would get
    // another value (corrupted data).
    TypedValueRule rule = dataTypeRule(datentyp.isEmpty() ? QString::fromUtf16(Util::kUint32) : datentyp);
    rule.form = TypedForm::Number;
    rule.word = false;
    rule.keepFraction = true;
    std::optional<double> value;
    if (nachkomma == 0) {
        // Every "." becomes "," and so ends the number read.
        rule.leadingNumber = true;
        value = checkedNumber(text.left(text.indexOf(u'.')), rule);
    } else {
        // Plainly wrong result mended: a "." is the decimal point whatever the
        // locale. Turned into ",", as the conversion had it, a locale that
        // groups digits with "," would read 1.5 as 15; a "," there is refused.
        rule.decimals = nachkomma;
        value = checkedNumber(text, rule);
    }
    if (!value) return false;
    wert = *value;
    return true;
}

qint16 cntrlParam::modbusadress() const
{
    const int registerNumber = int(Index) * 256 + int(subindex) * 2;
    if (registerNumber > 32767 || registerNumber < -32768) throw GuiError::overflow();
    return static_cast<qint16>(registerNumber);
}

void cntrlParam::setModbusadress(qint16 registerNumber)
{
    Index = static_cast<qint16>(registerNumber / 256);
    subindex = static_cast<qint16>((registerNumber % 256) / 2);
}

} // namespace qoma::gui

#include "params/parameter.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/IpAddress.h"
#include "core/NumberReading.h"
#include "core/ValueConversions.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParameterEvents.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qoma::gui {

namespace {

constexpr double kLowest32 = -2147483648.0;
constexpr double kHighestUnsigned32 = 4294967295.0;

} // namespace

QString generalNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (value == std::floor(value) && std::fabs(value) < 1e15) return locale.toString(static_cast<qint64>(value));
    return locale.toString(value, 'g', 15);
}

namespace {

// The 32-bit pattern of a whole value taken as signed or unsigned 32 bits.
std::uint32_t bits32(double value)
{
    const double whole = std::floor(value);
    if (!(whole >= kLowest32 && whole <= kHighestUnsigned32)) throw GuiError::overflow();
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
}

// A number typed with the locale's separator, or with "." whatever the locale.
bool readLocaleNumber(const QString& text, double& value)
{
    bool ok = false;
    value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

bool isKnownType(const QString& type)
{
    return type == QStringView(Util::kUint16) || type == QStringView(Util::kInt16) ||
           type == QStringView(Util::kUint32) || type == QStringView(Util::kInt32);
}

} // namespace

QString nextListToken(QString& text)
{
    const auto comma = text.indexOf(u',');
    if (comma < 0) return std::exchange(text, QString());
    QString item = text.left(comma);
    text = text.mid(comma + 1);
    return item;
}

QString parameter::valueType() const
{
    return isKnownType(datentyp) ? datentyp : QStringView(Util::kInt32).toString();
}

QString parameter::getValueAsHex() const
{
    return Util::valueToHex(wertUser, 8);
}

QString parameter::getValueAsString() const
{
    switch (darstmodus) {
        case darst::kScaled:
            if (nachkomma > 0) return QLocale().toString(wertUser / std::pow(10.0, nachkomma), 'f', nachkomma);
            break;
        case darst::kHex:
            return QStringLiteral("0x") + getValueAsHex();
        case darst::kValueList:
            for (qsizetype i = 0; i < darstCollValue.size(); ++i)
                if (Util::readNumber(darstCollValue[i]) == wertUser) return darstCollDisplay[i];
            break;
        case darst::kBitList: {
            const std::uint32_t value = bits32(wertUser);
            QStringList names;
            for (qsizetype i = 0; i < darstCollValue.size(); ++i)
                if ((static_cast<std::uint32_t>(static_cast<std::int64_t>(Util::readNumber(darstCollValue[i]))) &
                     value) != 0)
                    names.append(darstCollDisplay[i]);
            if (names.isEmpty()) return darstCollDisplay.value(0);
            return names.join(u',');
        }
        case darst::kIpAddress:
            return clsIPAdress::LongToIP(static_cast<qint32>(bits32(wertUser)));
        default:
            break;
    }
    return generalNumberText(wertUser);
}

QString parameter::setValueAsString(const QString& text)
{
    const double remembered = wertUser;
    double value = wertUser;
    switch (darstmodus) {
        case darst::kScaled:
            if (nachkomma > 0) {
                double typed = 0;
                if (!readLocaleNumber(text, typed)) return getValueAsString();
                // Device values are whole numbers: 12.345 with 3 decimals is
                // 12345, not the 12344.999... the product comes to.
                value = Util::roundHalfEven(typed * std::pow(10.0, nachkomma));
            } else {
                value = Util::readNumber(text);
            }
            break;
        case darst::kHex:
            if (text.size() == 10 && text.startsWith(QStringLiteral("0x")))
                value = Util::hexToValue(QStringView(text).mid(2), Util::kUint32);
            else
                value = Util::textToValue(text);
            break;
        case darst::kValueList: {
            const auto at = darstCollDisplay.indexOf(text);
            if (at >= 0) value = Util::readNumber(darstCollValue[at]);
            break;
        }
        case darst::kBitList: {
            std::uint32_t bits = 0;
            QString rest = text;
            while (true) {
                const QString item = nextListToken(rest);
                if (item.isEmpty()) break;
                const auto at = darstCollDisplay.indexOf(item);
                if (at >= 0)
                    bits |= static_cast<std::uint32_t>(static_cast<std::int64_t>(Util::readNumber(darstCollValue[at])));
            }
            value = bits;
            if (valueType() == QStringView(Util::kInt32) || valueType() == QStringView(Util::kInt16))
                value = static_cast<qint32>(bits);
            break;
        }
        case darst::kIpAddress: {
            if (!clsIPAdress::IsValidIPString(text)) return getValueAsString();
            const qint32 address = clsIPAdress::IPStringToLong(text);
            // An unsigned object holds 128.0.0.0 and above as they are.
            value = valueType() == QStringView(Util::kUint32) ? static_cast<double>(static_cast<std::uint32_t>(address))
                                                              : address;
            break;
        }
        default:
            value = Util::readNumber(text);
            break;
    }
    wertUser = (value < wertMin || value > wertMax) ? remembered : value;
    if (wertUser != remembered) notifyChanged();
    return getValueAsString();
}

bool parameter::sendChangeToDevice()
{
    if (wertUser != wertGeraet) return sendToDevice();
    changed = false;
    return true;
}

void parameter::notifyChanged() const
{
    if (context_ && context_->events) emit context_->events->valueChanged(this);
}

void parameter::takeDeviceBits(quint32 bits)
{
    wertGeraet = Util::bitsToValue(bits, valueType());
    wertUser = wertGeraet;
    changed = false;
}

bool parameter::sendToDevice()
{
    if (!context_ || !context_->access) return false;
    const auto answer = context_->access->writeValue(Index, subindex, Util::roundHalfEven(wertUser));
    if (!answer) return false;
    takeDeviceBits(*answer);
    notifyChanged();
    return true;
}

bool parameter::receiveFromDevice()
{
    wertGeraetValid = false;
    if (!context_ || !context_->access) return false;
    const auto answer = context_->access->readValue(Index, subindex);
    if (!answer) return false;
    takeDeviceBits(*answer);
    wertGeraetValid = true;
    notifyChanged();
    return true;
}

void parameter::setDarstModus(const QString& text)
{
    QString rest = text;
    const QString first = nextListToken(rest);
    static const QString kModes[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    qint16 mode = (isPersistent || nachkomma != 0) ? darst::kScaled : darst::kPlain;
    for (qint16 m = 0; m < 6; ++m)
        if (first == kModes[m]) mode = m;
    darstmodus = mode;
    if (mode != darst::kValueList && mode != darst::kBitList) return;

    bool marker = false;
    double implicit = -1;
    while (true) {
        const QString item = nextListToken(rest);
        if (item.isEmpty()) break;
        const auto equals = item.indexOf(u'=');
        QString name;
        if (equals >= 0) {
            name = item.left(equals).trimmed();
            const double entry = Util::roundHalfEven(Util::textToValue(QStringView(item).mid(equals + 1)));
            if (entry < kLowest32 || entry > std::numeric_limits<qint32>::max()) throw GuiError::overflow();
            implicit = entry;
            marker = marker || name == QStringView(darst::kBitListMarker);
        } else {
            name = item.trimmed();
            implicit += 1;
        }
        darstCollDisplay.append(name);
        darstCollValue.append(QString::number(static_cast<qint64>(implicit)));
    }
    if (mode == darst::kBitList && !marker) darstmodus = darst::kScaled;
}

bool isTypedValueOfKind(const parameter& p, const QString& typed)
{
    const QString text = typed.trimmed();
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hex(QStringLiteral("^0x[0-9a-fA-F]{1,8}$"));
    switch (p.darstmodus) {
        case darst::kValueList:
        case darst::kBitList:
            return true;
        case darst::kIpAddress:
            return clsIPAdress::IsValidIPString(text);
        case darst::kHex:
            return hex.match(text).hasMatch() || whole.match(text).hasMatch();
        case darst::kScaled:
            if (p.nachkomma > 0) {
                double value = 0;
                if (!readLocaleNumber(text, value)) return false;
                // Device units are whole: no more decimals than the parameter has.
                const double units = value * std::pow(10.0, p.nachkomma);
                return std::fabs(units - std::round(units)) <= 1e-6 * std::max(1.0, std::fabs(units));
            }
            break;
        default:
            break;
    }
    return whole.match(text).hasMatch();
}

bool parameter::isParameterForView() const
{
    const bool expert = context_ && context_->state && context_->state->gExpertMode;
    return showInParamWindow && !isHidden && (!isExpert || expert);
}

} // namespace qoma::gui

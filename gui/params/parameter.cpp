/*
 * Moves a parameter's value between display text, the edited wertUser and the drive's wertGeraet.
 * Typed text passes checkedParameterValue and setUserValue into wertUser; sendToDevice writes
 * that, and both it and receiveFromDevice feed the drive's bits to takeDeviceBits, which
 * overwrites both values. setDarstModus picks the mode and fills the two parallel lists that
 * getValueAsString reads by the same index.
 */
#include "params/parameter.h"

#include "core/AppState.h"
#include "core/GuiError.h"
#include "core/IpAddress.h"
#include "core/NumberReading.h"
#include "core/ValueConversions.h"
#include "core/services/ObjectAccessServices.h"
#include "params/ParameterEvents.h"
#include "params/TypedValue.h"

#include <QLocale>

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
    // The 1e15 bound keeps the cast within qint64 and sends infinity to the general format.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return locale.toString(static_cast<qint64>(value));
    return locale.toString(value, 'g', 15);
}

namespace {

// The 32-bit pattern of a whole value taken as signed or unsigned 32 bits.
std::uint32_t bits32(double value)
{
    const double whole = std::floor(value);
    // Negated so that NaN throws too. Going through int64 keeps negative values defined: -1
    // becomes 0xFFFFFFFF.
    if (!(whole >= kLowest32 && whole <= kHighestUnsigned32)) throw GuiError::overflow();
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(whole));
}

bool isKnownType(const QString& type)
{
    return type == QStringView(Util::kUint16) || type == QStringView(Util::kInt16) ||
           type == QStringView(Util::kUint32) || type == QStringView(Util::kInt32);
}

} // namespace

QString nextListToken(QString& text)
{
    // "3,off,on" gives "3" and leaves "off,on"; without a comma the whole text is the item and
    // nothing is left.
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
            // With nachkomma 1 a wertUser of 125 shows as 12.5; with no decimals the general
            // format below is used.
            if (nachkomma > 0) return QLocale().toString(wertUser / std::pow(10.0, nachkomma), 'f', nachkomma);
            break;
        case darst::kHex:
            return QStringLiteral("0x") + getValueAsHex();
        case darst::kValueList:
            // The first entry with an equal value wins; a value not in the list falls through to
            // its plain number.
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
            // An entry of value 0 can never match a bit, so when nothing matches the first entry's
            // name stands in, or an empty text for an empty list.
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
    if (const std::optional<double> value = checkedParameterValue(*this, text)) setUserValue(*value);
    return getValueAsString();
}

void parameter::setUserValue(double checked)
{
    // An equal value ends here, so listeners hear only real changes.
    if (wertUser == checked) return;
    wertUser = checked;
    notifyChanged();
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
    // The drive's answer replaces the edit: 12.5 goes out as 12, and whatever comes back becomes
    // both values.
    wertUser = wertGeraet;
    changed = false;
}

bool parameter::sendToDevice()
{
    if (!context_ || !context_->access) return false;
    const auto answer = context_->access->writeValue(Index, subindex, Util::roundHalfEven(wertUser));
    // A failed write leaves both values as they were, so the edit still differs from wertGeraet
    // and stays unsent.
    if (!answer) return false;
    takeDeviceBits(*answer);
    notifyChanged();
    return true;
}

bool parameter::receiveFromDevice()
{
    // Cleared before the read, so every failure leaves it false; paraGruppe drops parameters in
    // that state.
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
    // Fallback when the first item is not exactly "0" to "5".
    qint16 mode = (isPersistent || nachkomma != 0) ? darst::kScaled : darst::kPlain;
    for (qint16 m = 0; m < 6; ++m)
        if (first == kModes[m]) mode = m;
    darstmodus = mode;
    if (mode != darst::kValueList && mode != darst::kBitList) return;

    bool marker = false;
    // Entries without "=" count on from the previous value, starting at 0: "3,off,on=5,auto" gives
    // 0, 5 and 6.
    double implicit = -1;
    while (true) {
        const QString item = nextListToken(rest);
        // An empty item ends the list, even when more entries follow it.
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
    // The entries already appended stay in the lists although the mode falls back.
    if (mode == darst::kBitList && !marker) darstmodus = darst::kScaled;
}

bool parameter::isParameterForView() const
{
    // Without a context or state, expert parameters stay out of view.
    const bool expert = context_ && context_->state && context_->state->gExpertMode;
    return showInParamWindow && !isHidden && (!isExpert || expert);
}

} // namespace qoma::gui

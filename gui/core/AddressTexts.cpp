/*
 * Converts between an object's index and subindex, its register number and the address text of the
 * protocol in use. Register numbers are the common currency: registerToObject splits them before a
 * text is made, and parseObjectAddress feeds a bare number through the same split. Reading goes by
 * the text's separators and not by the current protocol, and a failure is reported as 0, 0.
 */
#include "core/AddressTexts.h"

#include "core/AppState.h"
#include "core/NumberReading.h"
#include "core/ProtocolNames.h"
#include "core/ValueConversions.h"
#include "core/services/CommunicationManagerServices.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace qoma::gui::Util {
namespace {

constexpr int kDeviceNetClassOffset = 100;
constexpr int kCanOpenIndexOffset = 0x3000;
// The highest index whose DeviceNet class still fits 16 bits.
constexpr int kHighestDeviceNetIndex = std::numeric_limits<qint16>::max() - kDeviceNetClassOffset;

bool isModbus(QStringView protocol)
{
    return protocol == QStringView(protocol::kModbusRs485) || protocol == QStringView(protocol::kModbusTcp);
}

std::optional<double> localeNumber(QStringView text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text.trimmed(), &ok);
    // Text such as "inf" or "nan" can convert successfully, so non-finite values are refused
    // separately.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> localeWholeNumber(QStringView text)
{
    const auto value = localeNumber(text);
    if (!value) return std::nullopt;
    return std::floor(*value);
}

bool fitsShort(double value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// index and subindex of the first three forms: refused unless both are above
// 0 and fit 16 bits.
void acceptPositive(std::optional<double> index, std::optional<double> subindex, qint16& outIndex, qint16& outSub)
{
    // Both results are cleared first, so a refusal never leaves half an address. A part like 0.5
    // has already been rounded down to 0 and is refused as well.
    outIndex = 0;
    outSub = 0;
    if (!index || !subindex || *index <= 0 || *subindex <= 0 || !fitsShort(*index) || !fitsShort(*subindex)) return;
    outIndex = static_cast<qint16>(*index);
    outSub = static_cast<qint16>(*subindex);
}

} // namespace

QString objectAddressText(QStringView protocolName, qint16 index, qint16 subindex)
{
    if (isModbus(protocolName)) return QString::number(objectToRegister(index, subindex));
    if (protocolName == QStringView(protocol::kDeviceNetCan)) {
        // 32667 is the last index that fits (32667 + 100 = 32767). The substitute "100.1.0" reads
        // back as 0, 0, because its class less 100 is 0.
        if (index > kHighestDeviceNetIndex) return QStringLiteral("100.1.0");
        return QString::number(index + kDeviceNetClassOffset) + QStringLiteral(".1.") + QString::number(subindex);
    }
    return QString::number(index) + u'.' + QString::number(subindex);
}

QString objectAddressText(AppState& state, qint16 index, qint16 subindex)
{
    const QString protocol = state.gCommunicationManager ? state.gCommunicationManager->protocolName() : QString();
    return objectAddressText(protocol, index, subindex);
}

QString registerAddressText(AppState& state, qint32 registerNumber)
{
    qint16 index = 0;
    qint16 subindex = 0;
    registerToObject(registerNumber, index, subindex);
    return objectAddressText(state, index, subindex);
}

// The order of the tests matters: "103.1.5" also contains a plain dot, so ".1." is looked for
// first and gives 3, 5. Each form returns once its separator is found, even when its parts are
// refused; no later form is tried.
void parseObjectAddress(QStringView text, qint16& index, qint16& subindex)
{
    index = 0;
    subindex = 0;
    if (const qsizetype p = text.indexOf(u".1."); p >= 0) {
        if (p + 3 >= text.size()) return;
        auto classNumber = localeWholeNumber(text.left(p));
        if (classNumber) *classNumber -= kDeviceNetClassOffset;
        acceptPositive(classNumber, localeWholeNumber(text.mid(p + 3)), index, subindex);
        return;
    }
    if (const qsizetype p = text.indexOf(u':'); p >= 0) {
        if (p + 1 >= text.size()) return;
        // Index 3003 hex less the offset 3000 hex gives 3.
        const double canIndex = hexToValue(text.left(p), QStringView(kUint32)) - kCanOpenIndexOffset;
        const double canSub = hexToValue(text.mid(p + 1), QStringView(kUint16));
        acceptPositive(canIndex, canSub, index, subindex);
        return;
    }
    if (const qsizetype p = text.indexOf(u'.'); p >= 0) {
        if (p + 1 >= text.size()) return;
        acceptPositive(localeWholeNumber(text.left(p)), localeWholeNumber(text.mid(p + 1)), index, subindex);
        return;
    }
    const auto number = localeNumber(text);
    if (!number) return;
    const double rounded = roundHalfEven(*number);
    // Checked before the cast, since converting a double outside the integer's range is undefined.
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max()) return;
    registerToObject(static_cast<qint32>(rounded), index, subindex);
}

qint32 addressTextToRegister(QStringView text)
{
    qint16 index = 0;
    qint16 subindex = 0;
    parseObjectAddress(text, index, subindex);
    return objectToRegister(index, subindex);
}

// Index 3, subindex 5 gives 3 * 256 + 5 * 2 = 778. Subindexes 0 to 127 fit below the next index;
// 128 already adds 256, so (3, 128) gives the same number as (4, 0).
qint32 objectToRegister(qint16 index, qint16 subindex)
{
    return qint32(index) * 256 + qint32(subindex) * 2;
}

void registerToObject(qint32 registerNumber, qint16& index, qint16& subindex)
{
    const qint32 wholeIndex = registerNumber / 256;
    if (!fitsShort(wholeIndex)) {
        index = 0;
        subindex = 0;
        return;
    }
    index = static_cast<qint16>(wholeIndex);
    // 778 leaves 10 and gives subindex 5; the odd 779 leaves 11 and gives 5 too.
    subindex = static_cast<qint16>((registerNumber & 255) / 2);
}

} // namespace qoma::gui::Util

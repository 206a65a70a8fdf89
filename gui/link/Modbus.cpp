#include "link/Modbus.h"

#include "core/AppState.h"
#include "core/ErrorTexts.h"
#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "core/TextHelpers.h"
#include "core/ValueConversions.h"
#include "core/services/MainWindowServices.h"
#include "core/services/MessageService.h"
#include "link/OwnFieldbusStrings.h"
#include "link/RtuLibrary.h"

#include <array>
#include <cerrno>
#include <cmath>

namespace qoma::gui {

namespace {

constexpr int kRegistersPerIndex = 256;
constexpr int kRegistersPerSubindex = 2;
constexpr int kHighestRegister = 32767;
constexpr int kDiagnosticDigits = 4;
constexpr int kValueDigits = 8;
constexpr qint64 kSubindexWeight = 65536;
// The library's text for a drive that did not answer, behind a diagnostic word of 0.
const QString kNoResponse = QStringLiteral("0x0000 ERRDLL:got no response   65535");
// Its texts for a line whose other end is gone (EIO): no drive can answer either.
const QString kLineGoneSending = QStringLiteral("0x0000 ERRDLL:Error while sending data.  ") + QString::number(EIO);
const QString kLineGoneReceiving = QStringLiteral("0x0000 ERRDLL:Error while receiving data.  ") + QString::number(EIO);

// Whether an access failed because nothing can reach the drive any more. A
// line that is gone counts as a drive that does not answer: else a connect's
// receive would go on through every parameter and report the connect done
// (a failure reported as success).
bool driveUnreachable(const QString& error)
{
    return error == kNoResponse || error == kLineGoneSending || error == kLineGoneReceiving;
}
const QString kNoDiagnostic = QStringLiteral("0x0000");
// The answer buffer of the identification request, in characters.
constexpr quint32 kIdentificationAnswerSize = 116;

struct LineMode {
    const char* format;
    quint16 mode;
};
constexpr std::array<LineMode, 4> kLineModes{{{"N,8,1", 0}, {"N,8,2", 1}, {"E,8,1", 4}, {"O,8,1", 6}}};

std::optional<quint16> modeOf(const QString& format)
{
    for (const LineMode& entry : kLineModes)
        if (format == QLatin1String(entry.format)) return entry.mode;
    return std::nullopt;
}

QString hex8(quint32 value)
{
    return QString::number(value, 16).toUpper().rightJustified(kValueDigits, u'0');
}

// The value text of a write as 32 bits; nothing when it names no such value
// (read leniently, its other characters counted as 0 or a number cut to 32
// bits, it would send another value than the one given: corrupted data).
std::optional<quint32> writeValue(const QString& valueText)
{
    if (valueText.startsWith(QStringLiteral("0x"))) {
        const QString digits = (QStringLiteral("00000000") + valueText.mid(2)).right(kValueDigits);
        bool ok = false;
        const quint32 bits = digits.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        return bits;
    }
    const double value = Util::roundHalfEven(Util::readNumber(valueText));
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return std::nullopt;
    return static_cast<quint32>(static_cast<qint32>(value));
}

} // namespace

Modbus::Modbus(AppState& state, RtuLibrary& library) : state_(state), library_(library), guard_(state) {}

QString Modbus::getErrorString(const QByteArray& libraryText, quint16 diagnostic)
{
    if (libraryText.isEmpty()) return {};
    return QStringLiteral("0x") + Util::int16ToHex(static_cast<qint16>(diagnostic), kDiagnosticDigits) + u' ' +
           QString::fromLatin1(libraryText);
}

QString Modbus::shortened(const QString& errorText)
{
    if (errorText.startsWith(kNoDiagnostic)) return errorText.mid(kNoDiagnostic.size());
    if (errorText.startsWith(QStringLiteral("0x"))) return errorText.mid(2, kDiagnosticDigits);
    return errorText;
}

void Modbus::reportFailure(qint16 index, qint16 subindex, const QString& errorText)
{
    const QString reported = shortened(errorText);
    Util::reportParameterError(state_, index, subindex, reported);
    Util::traceText(QStringLiteral("FEHLER: ") + reported);
}

bool Modbus::openModbusPort(qint16 port, const QString& settings)
{
    QString format = settings;
    const QString baudText = Util::splitFirst(format, u',');
    const auto mode = modeOf(format);
    if (!mode) {
        if (state_.messages)
            state_.messages->show(MessageIcon::None, state_.gAppName,
                                  QStringLiteral("Datenformat wird bei Modbus nicht unterstützt: ") + format,
                                  MessageButtons::Ok);
        return false;
    }
    // The baud rate as a 32-bit integer: a number beyond is an overflow,
    // which the serial dialog's error box reports.
    const double baud = Util::roundHalfEven(Util::readNumber(baudText));
    if (!(baud >= -2147483648.0 && baud <= 4294967295.0)) throw GuiError::overflow();
    const auto baudBits = static_cast<quint32>(static_cast<qint64>(baud));
    const QString error = getErrorString(library_.mbOpen(static_cast<quint16>(port), baudBits, *mode), 0);
    if (!error.isEmpty()) {
        Util::reportParameterError(state_, 0, 0, shortened(error));
        return false;
    }
    library_.mbSetErrcodesiniPath(state_.programFolder);
    return true;
}

void Modbus::closeModbusPort()
{
    library_.mbClose();
}

std::optional<quint16> Modbus::registerOf(qint16 index, qint16 subindex)
{
    const int number = index * kRegistersPerIndex + subindex * kRegistersPerSubindex;
    if (index < 0 || subindex < 0 || number > kHighestRegister) return std::nullopt;
    return static_cast<quint16>(number);
}

std::optional<quint16> Modbus::reachRegister(qint16 index, qint16 subindex, bool forWrite)
{
    if (index < modbusobj::kFirstIndirectIndex) {
        // Beyond the 16-bit register numbers the computation overflows: the
        // access ends through the object access's raised-error exit.
        const auto number = registerOf(index, subindex);
        if (!number) throw GuiError::overflow();
        return number;
    }
    const qint64 address = subindex * kSubindexWeight + index;
    if (writeHeld(modbusobj::kIndirectIndex, modbusobj::kIndirectAddressSub, QString::number(address))
            .isEmpty()) {
        if (forWrite) {
            if (state_.gMainForm)
                state_.gMainForm->showStatus(QStringLiteral("Fehler bei Pokezugriff für Parameter mit Index >= 128 FEHLER"));
        } else if (state_.messages) {
            state_.messages->show(MessageIcon::None, QStringLiteral("FEHLER"),
                                  QStringLiteral("Fehler bei Peekzugriff für Parameter mit Index >= 128"),
                                  MessageButtons::Ok);
        }
        return std::nullopt;
    }
    return registerOf(modbusobj::kIndirectIndex, modbusobj::kIndirectValueSub);
}

bool Modbus::refused(const ExchangeGuard::Hold& exchange, qint16 index, qint16 subindex)
{
    if (exchange.granted()) return false;
    // An access from an event handled while another waits (a box it shows).
    Util::reportParameterError(state_, index, subindex, state_.str(str::kModbusLinkBusy));
    return true;
}

QString Modbus::readModbusObject(qint16 index, qint16 subindex)
{
    const ExchangeGuard::Hold exchange(guard_);
    if (refused(exchange, index, subindex)) return {};
    return readHeld(index, subindex);
}

QString Modbus::writeModbusObject(qint16 index, qint16 subindex, const QString& valueText)
{
    const ExchangeGuard::Hold exchange(guard_);
    if (refused(exchange, index, subindex)) return {};
    return writeHeld(index, subindex, valueText);
}

QString Modbus::readHeld(qint16 index, qint16 subindex)
{
    const auto number = reachRegister(index, subindex, false);
    if (!number) return {};
    const RtuAnswer answer = library_.mbReadObj(static_cast<quint16>(state_.gModbusAddress), *number);
    const QString error = getErrorString(answer.error, answer.diagnostic);
    state_.gCommError = driveUnreachable(error);
    if (!error.isEmpty()) {
        reportFailure(index, subindex, error);
        return {};
    }
    const QString result = hex8(answer.value);
    Util::traceText(QStringLiteral("read  obj(%1,%2) = 0x%3  dezimal: %4")
                        .arg(index)
                        .arg(subindex)
                        .arg(result)
                        .arg(static_cast<qint32>(answer.value)));
    return result;
}

QString Modbus::writeHeld(qint16 index, qint16 subindex, const QString& valueText)
{
    const auto value = writeValue(valueText);
    if (!value) {
        Util::reportParameterError(state_, index, subindex,
                                   QStringLiteral("The value %1 does not fit 32 bits").arg(valueText));
        return {};
    }
    const auto number = reachRegister(index, subindex, true);
    if (!number) return {};
    Util::traceText(QStringLiteral("write obj(%1,%2) = %3").arg(index).arg(subindex).arg(static_cast<qint32>(*value)));
    const RtuAnswer answer = library_.mbWriteObj(static_cast<quint16>(state_.gModbusAddress), *number, *value);
    const QString error = getErrorString(answer.error, answer.diagnostic);
    state_.gCommError = driveUnreachable(error);
    if (!error.isEmpty()) {
        reportFailure(index, subindex, error);
        return {};
    }
    return hex8(*value);
}

QString Modbus::getLibraryVersion()
{
    const auto words = library_.mbGetVersionLib();
    if (!words) return {};
    return hex8(words->first) + hex8(words->second);
}

ModbusDeviceIdentification Modbus::readDeviceIdentification()
{
    const ExchangeGuard::Hold exchange(guard_);
    if (!exchange.granted()) return {};
    QByteArray answer;
    // An answer the library failed (one longer than the buffer, cut where it
    // filled it, or one with a wrong CRC) gives three empty texts: decoded, it
    // would show texts the drive did not send (a plainly wrong result).
    if (!library_.mbDirect(identificationRequest(state_.gModbusAddrHex), kIdentificationAnswerSize, answer).isEmpty())
        return {};
    return parseIdentificationAnswer(answer).value_or(ModbusDeviceIdentification{});
}

QString Modbus::guardStart(quint32 intervalMs)
{
    const RtuAnswer answer = library_.mbGuardStart(static_cast<quint16>(state_.gModbusAddress),
                                                   modbusobj::kGuardRegister, intervalMs);
    return getErrorString(answer.error, answer.diagnostic);
}

void Modbus::guardStop(bool linkLost)
{
    if (linkLost) library_.mbClose();
    library_.mbGuardStop();
}

QString Modbus::readObject(qint16 index, qint16 subindex, const QString&)
{
    return readModbusObject(index, subindex);
}

QString Modbus::writeObject(qint16 index, qint16 subindex, const QString& hex8Value)
{
    return writeModbusObject(index, subindex, QStringLiteral("0x") + hex8Value);
}

} // namespace qoma::gui

#pragma once
// The program's own Modbus RTU link through the serial Modbus library
// (connection kind 4): the library's port opened and closed, one drive object
// read and written as two holding registers (objects with an index of 128 or
// more through the indirect pair 22.10/22.11), the library's texts turned
// into the program's error texts, the drive's identification and the
// library's version. The serial connection dialog drives the library's node
// guard through it.

#include "link/ExchangeGuard.h"
#include "link/ModbusIdentification.h"
#include "link/OwnLink.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qoma::gui {

struct AppState;
class RtuLibrary;

namespace modbusobj {
inline constexpr qint16 kIndirectIndex = 22;
inline constexpr qint16 kIndirectAddressSub = 10;
inline constexpr qint16 kIndirectValueSub = 11;
inline constexpr qint16 kFirstIndirectIndex = 128;
// Object 22.6, the drive's node-guard time, as its first register.
inline constexpr quint16 kGuardRegister = 5644;
} // namespace modbusobj

class Modbus : public OwnLink {
public:
    Modbus(AppState& state, RtuLibrary& library);

    // settings: baud rate, parity, data bits and stop bits separated by commas.
    bool openModbusPort(qint16 port, const QString& settings);
    void closeModbusPort();
    QString readModbusObject(qint16 index, qint16 subindex);
    // valueText: "0x" and hexadecimal digits, or a decimal text.
    QString writeModbusObject(qint16 index, qint16 subindex, const QString& valueText);
    // Empty when the library gave no text, else "0x", the diagnostic word in
    // 4 hexadecimal digits, a blank and the library's text.
    static QString getErrorString(const QByteArray& libraryText, quint16 diagnostic);
    // What the user is told of an error text: the library's text with a
    // blank in front when the drive gave no diagnostic word, else that word.
    static QString shortened(const QString& errorText);
    // The two version words as 8 hexadecimal digits each.
    QString getLibraryVersion();
    // Three empty texts when the drive gives no identification.
    ModbusDeviceIdentification readDeviceIdentification();

    // The library's guard of the drive's object 22.6; the error text of the
    // start (empty: guarding runs).
    QString guardStart(quint32 intervalMs);
    // Ends the guard. The library's stop tells the drive by writing 0 to
    // 22.6; after a lost link nothing may reach the drive (linkLost): the
    // port is closed first, so that the stop has no line to write on.
    void guardStop(bool linkLost);

    // The first register of an object below index 128; nothing when the
    // object has none (a subindex beyond 127 overflows the register number).
    static std::optional<quint16> registerOf(qint16 index, qint16 subindex);

    QString readObject(qint16 index, qint16 subindex, const QString& requestValue) override;
    QString writeObject(qint16 index, qint16 subindex, const QString& hex8) override;
    bool busy() const override { return guard_.busy(); }

private:
    // True (reported) when the exchange was turned away.
    bool refused(const ExchangeGuard::Hold& exchange, qint16 index, qint16 subindex);
    // The accesses with the link's guard held.
    QString readHeld(qint16 index, qint16 subindex);
    QString writeHeld(qint16 index, qint16 subindex, const QString& valueText);
    // The register to access: the object's own, or the indirect value
    // register after the object's address was written; nothing (reported)
    // when the object cannot be reached.
    std::optional<quint16> reachRegister(qint16 index, qint16 subindex, bool forWrite);
    // Reports an error text for the object; empty text: nothing to report.
    void reportFailure(qint16 index, qint16 subindex, const QString& errorText);

    AppState& state_;
    RtuLibrary& library_;
    // Every object access of this link.
    ExchangeGuard guard_;
};

} // namespace qoma::gui

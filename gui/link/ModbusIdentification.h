#pragma once
// The drive's basic device identification (Modbus function 43, MEI type 14,
// read device ID code 1): vendor name, product code and revision, taken from
// the answer by each object's id and length, so texts of any length and
// objects in any order are read right (fixed places, which fit only texts of
// 16, 16 and 10 characters, would take parts of the neighbouring objects for
// the texts of any other drive: a plainly wrong result).

#include <QByteArray>
#include <QString>

#include <optional>

namespace qoma::gui {

struct ModbusDeviceIdentification {
    QString vendorName;         // object 0
    QString productCode;        // object 1
    QString majorMinorRevision; // object 2
};

// The request for a slave address given as 2 hexadecimal digits.
QByteArray identificationRequest(const QString& addressHex);

// The answer as the library gives it (hexadecimal text, no CRC). Nothing when
// it is no identification answer or is cut short; objects other than 0 to 2
// are skipped, missing ones stay empty.
std::optional<ModbusDeviceIdentification> parseIdentificationAnswer(const QByteArray& answerHex);

} // namespace qoma::gui

/*
 * Builds the hexadecimal request for a drive's identification and reads the texts out of the
 * hexadecimal answer. The answer is turned into bytes, its header is checked, and its objects are
 * then walked one after another by their own lengths. A failed check gives nothing at all, so a
 * caller never gets a half-read identification.
 */
#include "link/ModbusIdentification.h"

#include <vector>

namespace qoma::gui {

namespace {

constexpr unsigned char kFunction = 0x2B;
constexpr unsigned char kMeiType = 0x0E;
constexpr unsigned char kBasicIdentification = 0x01;
constexpr char kRequestTail[] = "2B0E0100"; // function, MEI type, basic identification, from object 0
// Address, function, MEI type, ID code, conformity, more follows, next object, object count.
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kCodeAt = 3;
constexpr std::size_t kCountAt = 7;
constexpr unsigned char kVendorName = 0;
constexpr unsigned char kProductCode = 1;
constexpr unsigned char kRevision = 2;

// An odd number of digits or a pair that is no number gives nothing. An empty text gives an empty
// list, which the header check then turns down.
std::optional<std::vector<unsigned char>> bytesOf(const QByteArray& hex)
{
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<std::size_t>(hex.size() / 2));
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        bool ok = false;
        const uint value = hex.mid(i, 2).toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

} // namespace

QByteArray identificationRequest(const QString& addressHex)
{
    return addressHex.left(2).toLatin1() + kRequestTail;
}

std::optional<ModbusDeviceIdentification> parseIdentificationAnswer(const QByteArray& answerHex)
{
    const auto bytes = bytesOf(answerHex);
    if (!bytes || bytes->size() < kHeaderBytes) return std::nullopt;
    const auto& b = *bytes;
    // Another read device ID code answers another request, as the library
    // judges it too (a plainly wrong result otherwise).
    if (b[1] != kFunction || b[2] != kMeiType || b[kCodeAt] != kBasicIdentification) return std::nullopt;
    ModbusDeviceIdentification id;
    std::size_t at = kHeaderBytes;
    // The count comes from the answer, so the id and length bytes, and then the text, are checked
    // against the end before they are read. A first object of length 5 has its text in bytes 10 to
    // 14, and the next object starts at 15.
    for (unsigned object = 0; object < b[kCountAt]; ++object) {
        if (at + 2 > b.size()) return std::nullopt;
        const unsigned char objectId = b[at];
        const std::size_t length = b[at + 1];
        at += 2;
        if (at + length > b.size()) return std::nullopt;
        const QString text =
            QString::fromLatin1(reinterpret_cast<const char*>(b.data() + at), static_cast<qsizetype>(length));
        if (objectId == kVendorName) id.vendorName = text;
        else if (objectId == kProductCode) id.productCode = text;
        else if (objectId == kRevision) id.majorMinorRevision = text;
        at += length;
    }
    return id;
}

} // namespace qoma::gui

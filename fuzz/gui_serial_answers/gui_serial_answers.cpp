// What the program's own serial links read from outside: the drive's device
// identification answer (as the serial Modbus library hands it over, in
// hexadecimal text) and a serial settings text typed into the connection
// dialog. An input: one selector byte, then the text (even selector: an
// identification answer, odd: a settings text).
// An identification is taken only from a whole answer, and its texts are no
// longer than the answer's bytes; a settings text is taken only with a baud
// rate, a known parity, 5 to 8 data bits and 1 or 2 stop bits.
#include "link/ModbusIdentification.h"
#include "link/SerialLine.h"
#include "support/FuzzCheck.h"

#include <QByteArray>
#include <QString>

using qoma::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0) {
        const auto id = qoma::gui::parseIdentificationAnswer(text);
        if (id) {
            check(text.size() % 2 == 0, "an identification read from an odd number of digits");
            const qsizetype bytes = text.size() / 2;
            check(id->vendorName.size() + id->productCode.size() + id->majorMinorRevision.size() <= bytes,
                  "identification texts longer than the answer");
        }
    } else {
        const auto settings = qoma::gui::parseSerialSettings(QString::fromLatin1(text));
        if (settings) {
            check(settings->baud > 0, "a settings text taken without a baud rate");
            check(settings->parity == u'N' || settings->parity == u'E' || settings->parity == u'O',
                  "a settings text taken with an unknown parity");
            check(settings->dataBits >= 5 && settings->dataBits <= 8, "data bits out of range");
            check(settings->stopBits == 1 || settings->stopBits == 2, "stop bits out of range");
        }
    }
    return 0;
}

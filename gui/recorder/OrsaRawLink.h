#pragma once
// The serial Modbus library's raw request as the recorder upload uses it:
// one request given as hexadecimal text (the library appends the CRC and
// checks it in the reply), the reply as hexadecimal text without its CRC.

#include <QString>

#include <optional>

namespace qoma::gui {

class OrsaRawLink {
public:
    virtual ~OrsaRawLink() = default;
    // The reply's text, or nothing with the library's error text in failure.
    virtual std::optional<QString> direct(const QString& request, QString& failure) = 0;
};

} // namespace qoma::gui

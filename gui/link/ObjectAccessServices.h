#pragma once
// What the parameter model uses of the device link: one object read or
// written by index and subindex, values as object value texts of 8
// hexadecimal digits, an empty text for a failed access. The object access
// module implements it; tests use a double.

#include <QString>

namespace qoma::gui {

class ObjectAccessServices {
public:
    virtual ~ObjectAccessServices() = default;
    virtual QString readObject(qint16 index, qint16 subindex, const QString& requestValue) = 0;
    // valueText: "0x" and hexadecimal digits, or a decimal number.
    virtual QString writeObject(qint16 index, qint16 subindex, const QString& valueText) = 0;
};

} // namespace qoma::gui

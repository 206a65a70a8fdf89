#pragma once
// One of the program's own links (the RS485 protocol, CANopen, PROFIBUS-DP,
// the serial Modbus library) as the object access module drives it. A link
// reports its own failures and answers them with an empty text; an error it
// cannot handle itself it throws as a LinkFailure carrying its own text.

#include "core/ConnectionKind.h"
#include "link/ValueSize.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace qoma::gui {

class LinkFailure : public std::runtime_error {
public:
    explicit LinkFailure(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

class OwnLink {
public:
    virtual ~OwnLink() = default;
    // The object as 8 hexadecimal digits, or an empty text.
    virtual QString readObject(qint16 index, qint16 subindex, const QString& requestValue) = 0;
    // hex8: the value as 8 hexadecimal digits. The written value, or empty.
    virtual QString writeObject(qint16 index, qint16 subindex, const QString& hex8) = 0;
    // False while the link has no port open although its connection kind
    // holds (the serial dialog's simulation): accesses are then offline.
    virtual bool isOpen() const { return true; }
    // True while an exchange runs on the link (its guard is held): an access
    // now is turned away, which says nothing about the link itself.
    virtual bool busy() const = 0;

    // The object's type (size in bytes, signed or not) where the program
    // knows it (the recorder's table, else the parameter list), unknown
    // where it does not. Set by the object access that uses the link.
    std::function<ObjectType(qint16 index, qint16 subindex)> knownObjectType;

protected:
    ObjectType listedType(qint16 index, qint16 subindex) const
    {
        return knownObjectType ? knownObjectType(index, subindex) : ObjectType{};
    }
};

} // namespace qoma::gui

#pragma once
// What the parameter model uses of the device link: one object read or
// written by index and subindex. The typed calls carry the object's 32 bits
// (nothing for a failed access); the text calls carry object value texts of 8
// hexadecimal digits (empty for a failed access), as the program's own links
// and files speak them. The object access module implements it; tests use a
// double, which may serve the texts alone.

#include <QString>

#include <optional>

namespace qoma::gui {

class ObjectAccessServices {
public:
    virtual ~ObjectAccessServices() = default;
    virtual QString readObject(qint16 index, qint16 subindex, const QString& requestValue) = 0;
    // valueText: "0x" and hexadecimal digits, or a decimal number.
    virtual QString writeObject(qint16 index, qint16 subindex, const QString& valueText) = 0;

    // The object's 32 bits as the drive answered them.
    virtual std::optional<quint32> readValue(qint16 index, qint16 subindex)
    {
        return bitsOf(readObject(index, subindex, QString()));
    }
    // wholeValue: a whole number; one that does not fit 32 bits (signed or
    // unsigned) is refused and reported. Gives the bits the drive took.
    virtual std::optional<quint32> writeValue(qint16 index, qint16 subindex, double wholeValue)
    {
        return bitsOf(writeObject(index, subindex, QString::number(wholeValue, 'f', 0)));
    }

    // True when the last read or write ended empty because another exchange
    // was running on the link, which turned it away: that says nothing about
    // the link itself, so it is never taken as a lost link.
    virtual bool lastAccessRefused() const { return false; }

protected:
    // An answer text of up to 8 hexadecimal digits as bits; nothing for an
    // empty or unreadable text.
    static std::optional<quint32> bitsOf(const QString& answer)
    {
        if (answer.isEmpty() || answer.size() > 8) return std::nullopt;
        bool ok = false;
        const quint32 bits = answer.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        return bits;
    }
};

} // namespace qoma::gui

#pragma once
// One 16-bit (Word) or 32-bit (dWord) field of the recorder's buffer, kept as
// the hexadecimal characters it was received as. A 32-bit field arrives with
// its less significant word first: the received 12345678 is the value
// 56781234. Both convert to numbers by data type as the value conversions do;
// a new field holds no digits and converts to 0. Neither allocates.

#include <QString>
#include <QStringView>

#include <array>

namespace qoma::gui {

template <int Width>
class HexField {
public:
    // The characters as received (empty for a new field).
    QString text() const { return QString(reinterpret_cast<const QChar*>(chars_.data()), size_); }
    // Stores text cut or padded with blanks to Width characters.
    void setText(QStringView text)
    {
        for (int i = 0; i < Width; ++i) chars_[i] = i < text.size() ? text[i].unicode() : u' ';
        size_ = Width;
    }
    int getLen() const { return Width; }
    // With at least Width characters: takes the first Width and returns the
    // rest; otherwise returns text unchanged and keeps the field as it was.
    QString setLeft(const QString& text)
    {
        if (text.size() < Width) return text;
        setText(QStringView(text).left(Width));
        return text.mid(Width);
    }
    QStringView view() const { return QStringView(chars_.data(), size_); }

protected:
    std::array<char16_t, Width> chars_{};
    int size_ = 0;
};

class Word : public HexField<4> {
public:
    // By Util::hexToValue; an empty data type means "UINT32" and is set so.
    double getDouble(QString& datentyp) const;
    double getDouble(const QString& datentyp) const;
    // The sum of the field's two bytes as 4 upper-case hexadecimal digits.
    QString getSingleCRC() const;
    int byteSum() const;
};

class dWord : public HexField<8> {
public:
    double getDouble(QString& datentyp) const;
    double getDouble(const QString& datentyp) const;
    // The value's 32 bits as getDouble reads them (the received words
    // swapped), without a detour through text: Util::bitsToValue of them is
    // getDouble's value. A character that is no digit counts as 0, an
    // empty field is 0.
    quint32 bits() const;
    // The last four received characters: the value's more significant word.
    QString getLowWd() const { return text().mid(4); }
    // The first four received characters: the value's less significant word.
    QString getHighWd() const { return text().left(4); }
    // The value's digits, most significant first.
    QString getSwoapWd() const;
};

} // namespace qoma::gui

#pragma once
// A four-field IPv4 address entry that a window can place on itself; the
// address goes in and out as one packed 32-bit number (the first field in the
// most significant byte) or as dotted text.

#include <QWidget>

#include <array>
#include <cstdint>

class QLineEdit;

namespace qoma::gui {

class clsIPAddressInput : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFields = 4;

    explicit clsIPAddressInput(QWidget* parent = nullptr);

    void Clear();
    // True when no field holds a digit.
    bool IsBlank() const;
    // Empty fields count as 0.
    qint32 IPAddress() const;
    void setIPAddress(qint32 packed);
    QString LongToIP(qint32 packed) const;
    qint32 IPToLong(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) const;

    QLineEdit* field(int i) const { return fields_.at(static_cast<std::size_t>(i)); }

signals:
    void addressChanged();

private:
    std::array<QLineEdit*, kFields> fields_{};
};

} // namespace qoma::gui

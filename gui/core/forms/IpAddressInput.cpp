/*
 * Builds a row of four number fields with dots between them and converts between their texts and
 * one packed number. The fields hold the only state: reading and writing the address goes through
 * their texts, and each change of a text is passed on as addressChanged.
 */
#include "core/forms/IpAddressInput.h"

#include "core/IpAddress.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace qoma::gui {

namespace {
constexpr int kHighestField = 255;
constexpr int kFieldDigits = 3;
} // namespace

clsIPAddressInput::clsIPAddressInput(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < kFields; ++i) {
        if (i > 0) layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("ipField%1").arg(i + 1));
        edit->setMaxLength(kFieldDigits);
        edit->setValidator(new QIntValidator(0, kHighestField, edit));
        edit->setAlignment(Qt::AlignCenter);
        // Follows changes made by code too, so setIPAddress can signal once per field, the first
        // times with the address only partly written.
        connect(edit, &QLineEdit::textChanged, this, &clsIPAddressInput::addressChanged);
        // The validator lets "999" pass as unfinished; a part is never above 255.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            // setText does not emit textEdited, so this does not call itself again.
            if (text.toInt() > kHighestField) edit->setText(QString::number(kHighestField));
        });
        // A full field or a typed "." moves on to the next one, as users of
        // such fields expect.
        if (i > 0) {
            QLineEdit* previous = fields_[static_cast<std::size_t>(i - 1)];
            connect(previous, &QLineEdit::textEdited, edit, [previous, edit](const QString& text) {
                // The clamp above was connected to that field one round earlier and so runs first:
                // a typed "999" is already 255 here and the focus moves on.
                if (text.size() == kFieldDigits && previous->hasAcceptableInput()) edit->setFocus();
            });
        }
        fields_[static_cast<std::size_t>(i)] = edit;
        layout->addWidget(edit);
    }
}

void clsIPAddressInput::Clear()
{
    for (auto* edit : fields_) edit->clear();
}

bool clsIPAddressInput::IsBlank() const
{
    for (const auto* edit : fields_)
        if (!edit->text().isEmpty()) return false;
    return true;
}

qint32 clsIPAddressInput::IPAddress() const
{
    std::array<std::uint8_t, kFields> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int value = fields_[i]->text().toInt();
        // An empty field reads as 0. The clamp keeps the cast to one byte from wrapping a larger
        // value.
        bytes[i] = static_cast<std::uint8_t>(value < 0 ? 0 : value > kHighestField ? kHighestField : value);
    }
    return clsIPAdress::IPToLong(bytes[0], bytes[1], bytes[2], bytes[3]);
}

void clsIPAddressInput::setIPAddress(qint32 packed)
{
    // Unsigned, so that an address with a first field of 128 or more, negative as qint32, shifts
    // without its sign. 0xC0A80001 gives 192, 168, 0 and 1.
    const auto bits = static_cast<std::uint32_t>(packed);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(QString::number((bits >> (24 - 8 * i)) & 0xFFu));
}

QString clsIPAddressInput::LongToIP(qint32 packed) const
{
    return clsIPAdress::LongToIP(packed);
}

qint32 clsIPAddressInput::IPToLong(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) const
{
    return clsIPAdress::IPToLong(b1, b2, b3, b4);
}

} // namespace qoma::gui

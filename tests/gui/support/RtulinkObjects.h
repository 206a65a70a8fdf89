#pragma once
// A drive's objects over the serial Modbus library, as the program's own
// Modbus link reads and writes them (two registers at index × 256 +
// subindex × 2), for tests that talk to the simulated drive.

#include "core/ValueConversions.h"
#include "core/services/ObjectAccessServices.h"
#include "rtulink/rtulink.h"

#include <cstdint>

namespace qoma::guitest {

class RtulinkObjects : public gui::ObjectAccessServices {
public:
    explicit RtulinkObjects(std::uint8_t slave = 1) : slave_(slave) {}

    QString readObject(qint16 index, qint16 subindex, const QString&) override
    {
        std::uint32_t word = 0;
        std::uint16_t diagnostic = 0;
        if (mbReadObj(slave_, reg(index, subindex), 2, &word, &diagnostic)) return {};
        return QString::number(word, 16).toUpper().rightJustified(8, u'0');
    }
    QString writeObject(qint16 index, qint16 subindex, const QString& valueText) override
    {
        const QString hex = gui::Util::textToHex(valueText, 8);
        const std::uint32_t word = hex.toUInt(nullptr, 16);
        std::uint16_t diagnostic = 0;
        if (mbWriteObj(slave_, reg(index, subindex), 2, &word, &diagnostic)) return {};
        return hex;
    }

private:
    static std::uint16_t reg(qint16 index, qint16 subindex) { return std::uint16_t(index * 256 + subindex * 2); }
    std::uint8_t slave_;
};

} // namespace qoma::guitest

#pragma once
// The device link straight to a simulated drive core, for logic tests that
// run against the drive's behaviour without a line: reads answer 8
// hexadecimal digits, writes take decimal or "0x" texts; a refused access
// answers the empty text, as a link without answer does. onAccess runs
// before every access (a test closes the link there).

#include "core/ValueConversions.h"
#include "core/services/ObjectAccessServices.h"
#include "qoma/sim/DriveCore.h"

#include <QString>

#include <functional>

namespace qoma::guitest {

class SimDriveAccess : public gui::ObjectAccessServices {
public:
    explicit SimDriveAccess(sim::DriveCore& drive) : drive_(drive) {}

    QString readObject(qint16 index, qint16 subindex, const QString&) override
    {
        if (onAccess) onAccess(index, subindex);
        lastRefused_ = refuseAccesses;
        if (linkDead || refuseAccesses) return {};
        const auto result = drive_.read(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subindex));
        if (!result.ok()) return {};
        return QStringLiteral("%1").arg(result.value, 8, 16, QLatin1Char('0')).toUpper();
    }
    QString writeObject(qint16 index, qint16 subindex, const QString& valueText) override
    {
        if (onAccess) onAccess(index, subindex);
        lastRefused_ = refuseAccesses;
        if (linkDead || refuseAccesses) return {};
        const auto bits = static_cast<std::uint32_t>(static_cast<qint64>(gui::Util::textToValue(valueText)));
        const auto result =
            drive_.write(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(subindex), bits);
        if (!result.ok()) return {};
        return QStringLiteral("%1").arg(result.value, 8, 16, QLatin1Char('0')).toUpper();
    }

    std::function<void(qint16, qint16)> onAccess;
    // The drive gone: nothing answers.
    bool linkDead = false;
    // Another exchange runs on the link: every access is turned away.
    bool refuseAccesses = false;
    bool lastAccessRefused() const override { return lastRefused_; }

private:
    sim::DriveCore& drive_;
    bool lastRefused_ = false;
};

} // namespace qoma::guitest

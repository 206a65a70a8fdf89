/*
 * Answers the operation panel's questions about the motion sequence by reading the DATSET_
 * parameters from the drive at each call, without keeping the values here. Single step is the one
 * setting it sends.
 */
#include "operation/DriveSequenceControl.h"

#include "core/GuiError.h"
#include "core/NumberReading.h"
#include "operation/PanelDrive.h"
#include "params/parameter.h"

namespace qoma::gui {

// Gives no value when the read yields no parameter, so that callers can tell this from a real 0.
std::optional<double> DriveSequenceControl::readValue(const QString& name)
{
    parameter* p = drive_.read(name);
    if (!p) return std::nullopt;
    return p->wertGeraet;
}

int DriveSequenceControl::recordCount()
{
    const parameter* available = drive_.read(QStringLiteral("DATSET_AVAILCNT"));
    // Without the parameter the count is 0, meaning no records.
    return available ? static_cast<int>(available->wertGeraet) : 0;
}

std::optional<quint32> DriveSequenceControl::acknowledge()
{
    const auto value = readValue(QStringLiteral("DATSET_ACK"));
    if (!value) return std::nullopt;
    return static_cast<quint32>(static_cast<qint64>(Util::roundHalfEven(*value)));
}

std::optional<double> DriveSequenceControl::readActiveRecord()
{
    return readValue(QStringLiteral("DATSET_ACTNUM"));
}

std::optional<double> DriveSequenceControl::readSingleStep()
{
    return readValue(QStringLiteral("DATSET_FEATURE"));
}

bool DriveSequenceControl::sendSingleStep(bool on)
{
    parameter* step = drive_.find(QStringLiteral("DATSET_FEATURE"));
    if (!step) return false;
    // The user value must be set first, since sendToDevice is given no value of its own.
    step->wertUser = on ? 1 : 0;
    return step->sendToDevice();
}

QString DriveSequenceControl::nextConditionText()
{
    return shownValue(drive_.read(QStringLiteral("DATSET_CURNEXTCOND")));
}

} // namespace qoma::gui

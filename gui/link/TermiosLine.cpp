#include "link/TermiosLine.h"

#include "qoma/serial/PortMap.h"

#include <QStringList>

#include <array>
#include <cstring>

namespace qoma::gui {

namespace {

constexpr std::size_t kReadChunk = 256;
// How much stale input is read (for the trace) before the rest is flushed unread.
constexpr int kDiscardRounds = 16;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QStringList comPortNames()
{
    QStringList names;
    for (const auto& entry : qoma::serial::PortMap().list()) names << QStringLiteral("COM%1").arg(entry.number);
    return names;
}

QString TermiosLine::open(int comNumber, const QString& settings)
{
    close();
    hungUp_ = false;
    const auto parsed = parseSerialSettings(settings);
    if (!parsed) return QStringLiteral("Invalid port settings: ") + settings;
    const auto device = qoma::serial::PortMap().devicePath(comNumber);
    if (!device) return QStringLiteral("COM%1 names no serial device").arg(comNumber);
    if (const int error = port_.open(*device)) return QString::fromStdString(device->string()) + ": " + systemText(error);
    qoma::serial::LineSettings line;
    line.baud = parsed->baud;
    line.dataBits = parsed->dataBits;
    line.stopBits = parsed->stopBits;
    line.parity = parsed->parity == u'E'   ? qoma::serial::Parity::Even
                  : parsed->parity == u'O' ? qoma::serial::Parity::Odd
                                           : qoma::serial::Parity::None;
    if (const int error = port_.configure(line)) {
        port_.close();
        return QString::fromStdString(device->string()) + ": " + systemText(error);
    }
    // Reads take what has come and return at once; the link waits itself.
    port_.setTimeouts({});
    port_.purge(true, true);
    return {};
}

void TermiosLine::close()
{
    if (port_.isOpen()) port_.close();
}

bool TermiosLine::send(const QByteArray& bytes)
{
    if (!port_.isOpen()) return false;
    const auto result = port_.write(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size()));
    if (result.hungUp) hungUp_ = true;
    return result.error == 0 && result.count == static_cast<std::size_t>(bytes.size());
}

QByteArray TermiosLine::receive(Clock::time_point until)
{
    if (!port_.isOpen()) return {};
    const auto found = port_.waitForInput(until);
    if (found == qoma::serial::LineWait::HungUp) hungUp_ = true;
    if (found != qoma::serial::LineWait::Input) return {};
    std::array<std::uint8_t, kReadChunk> buffer{};
    // What is there, at once: the link knows where its answer ends and asks
    // again for the rest, so no read interval is waited out behind an answer.
    const auto result = port_.readAvailable(buffer.data(), buffer.size());
    if (result.hungUp) hungUp_ = true;
    return QByteArray(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(result.count));
}

QByteArray TermiosLine::discardInput()
{
    QByteArray dropped;
    if (!port_.isOpen()) return dropped;
    std::array<std::uint8_t, kReadChunk> buffer{};
    // Read, not only flushed: a read that finds nothing first takes in what
    // the other end has already written (a pseudo-terminal hands it on a
    // moment later), so nothing sent before the request slips past.
    for (int round = 0; round < kDiscardRounds; ++round) {
        const auto result = port_.readAvailable(buffer.data(), buffer.size());
        if (result.hungUp) hungUp_ = true;
        if (result.count == 0) return dropped;
        dropped.append(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(result.count));
    }
    // A line that keeps sending: what is left goes unread.
    port_.purge(true, false);
    return dropped;
}

std::optional<QString> TermiosLine::takeLineError()
{
    if (!port_.isOpen()) return std::nullopt;
    const auto errors = port_.takeCommErrors();
    if (!errors.any()) return std::nullopt;
    port_.purge(true, true);
    if (errors.breakCondition) return QStringLiteral("Interface: BREAK received");
    QStringList kinds;
    if (errors.framing) kinds << QStringLiteral("framing");
    if (errors.overrun) kinds << QStringLiteral("overrun");
    if (errors.inputOverflow) kinds << QStringLiteral("input overflow");
    if (errors.parity) kinds << QStringLiteral("parity");
    return QStringLiteral("Interface error: ") + kinds.join(QStringLiteral(", "));
}

} // namespace qoma::gui

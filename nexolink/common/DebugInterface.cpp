#include "common/DebugInterface.h"

#include "common/DebugManager.h"

namespace corvane {

void DebugInterface::setLevel(uint16_t level)
{
    // Stored before the manager is looked for: an output being added at the
    // same time is then either seen here or its new level seen by the manager.
    level_.store(level);
    if (DebugManager* manager = manager_.load()) manager->refreshGate();
}

std::string DebugInterface::composeLine(const WString& levelName, const WString& component, const WString& message)
{
    std::string line;
    if (!levelName.empty()) line += levelName.toUtf8() + ": ";
    if (!component.empty()) line += component.toUtf8() + ": ";
    line += message.toUtf8();
    return line;
}

bool DebugInterfaceDebugView::write(WString levelName, WString component, WString message)
{
    // Asked first, so that a line nobody reads is not composed.
    if (!qoma::debugstream::wanted()) return true;
    return qoma::debugstream::write(composeLine(levelName, component, message) + "\r\n");
}

DebugInterfaceDebugFile::DebugInterfaceDebugFile(WString path) : path_(std::move(path)) {}

bool DebugInterfaceDebugFile::open()
{
    std::lock_guard<std::mutex> lock(mutex_);
    stream_.open(path_.toUtf8(), std::ios::out | std::ios::trunc | std::ios::binary);
    return stream_.is_open();
}

bool DebugInterfaceDebugFile::write(WString levelName, WString component, WString message)
{
    const std::string line = composeLine(levelName, component, message) + "\r";
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stream_.is_open()) return false;
    stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
    stream_.flush();
    return stream_.good();
}

} // namespace corvane

#include "Library.h"

#include "Transactions.h"

#include <filesystem>

namespace rtulink {

namespace {
Library* made = nullptr; // by instance(), ended by the library's unloading
} // namespace

Library& Library::instance()
{
    // Not a static with an exit handler: a client that loaded the library
    // after its own globals were built would find the state gone when those
    // globals let go of it at the process's exit and close the port (crash).
    // It ends when the library is unloaded, as late as anything can call in.
    static Library* const library = made = new Library();
    return *library;
}

void Library::unloaded()
{
    delete made;
    made = nullptr;
}

namespace {
[[gnu::destructor]] void endAtUnload()
{
    Library::unloaded();
}
} // namespace

Library::Library()
    : guard_([this](std::uint16_t slave, std::uint16_t guardRegister) {
          std::uint32_t words[1] = {};
          std::uint16_t diagnostic = 0;
          std::lock_guard lock(lock_);
          return readObjLocked(slave, guardRegister, 2, words, &diagnostic) == nullptr;
      })
{}

Library::~Library()
{
    guard_.stop();
}

MbText Library::open(std::uint16_t port, std::uint32_t baud, std::uint16_t mode)
{
    std::lock_guard control(control_);
    // A guard of the previous connection ends before its port goes.
    guard_.stop();
    std::lock_guard lock(lock_);
    if (auto failed = port_.open(port, baud, mode)) return failed;
    std::error_code ec;
    const auto folder = std::filesystem::current_path(ec);
    errorFilePath_ = ec ? std::string() : (folder / kErrorFileName).string();
    return nullptr;
}

MbText Library::close()
{
    std::lock_guard lock(lock_);
    return port_.close();
}

MbText Library::setTimeout(std::uint32_t readInterval, std::uint32_t readTotal, std::uint32_t writeTotal)
{
    std::lock_guard lock(lock_);
    return port_.setTimeouts(readInterval, readTotal, writeTotal);
}

MbText Library::getTimeout(std::uint32_t* readInterval, std::uint32_t* readTotal, std::uint32_t* writeTotal)
{
    std::lock_guard lock(lock_);
    return port_.getTimeouts(readInterval, readTotal, writeTotal);
}

MbText Library::readObj(std::uint16_t slave, std::uint16_t firstRegister, std::uint16_t count, std::uint32_t* words,
                        std::uint16_t* diagnostic)
{
    std::lock_guard lock(lock_);
    return readObjLocked(slave, firstRegister, count, words, diagnostic);
}

MbText Library::writeObj(std::uint16_t slave, std::uint16_t firstRegister, std::uint32_t count,
                         const std::uint32_t* words, std::uint16_t* diagnostic)
{
    std::lock_guard lock(lock_);
    return writeObjLocked(slave, firstRegister, count, words, diagnostic);
}

MbText Library::direct(const char* request, char* reply, std::uint32_t replySize, std::uint16_t crcSwitch)
{
    std::lock_guard lock(lock_);
    TransactionContext ctx{port_, dumps_, errorFilePath_, [this](std::uint8_t s) { return guard_.blocks(s); }};
    return rtulink::direct(ctx, request, reply, replySize, crcSwitch);
}

MbText Library::readObjLocked(std::uint16_t slave, std::uint16_t firstRegister, std::uint16_t count,
                              std::uint32_t* words, std::uint16_t* diagnostic)
{
    TransactionContext ctx{port_, dumps_, errorFilePath_, [this](std::uint8_t s) { return guard_.blocks(s); }};
    return readObjects(ctx, slave, firstRegister, count, words, diagnostic);
}

MbText Library::writeObjLocked(std::uint16_t slave, std::uint16_t firstRegister, std::uint32_t count,
                               const std::uint32_t* words, std::uint16_t* diagnostic)
{
    TransactionContext ctx{port_, dumps_, errorFilePath_, [this](std::uint8_t s) { return guard_.blocks(s); }};
    return writeObjects(ctx, slave, firstRegister, count, words, diagnostic);
}

MbText Library::guardStart(std::uint16_t slave, std::uint16_t guardRegister, std::uint32_t intervalMs,
                           std::uint16_t* diagnostic)
{
    if (diagnostic) *diagnostic = 0;
    if (slave == 0 || slave > NodeGuard::kCommonAddress) return text::kWrongAddress;
    std::lock_guard control(control_);
    if (guard_.state() == NodeGuard::State::Running) return text::kGuardActive;
    {
        std::lock_guard lock(lock_);
        const std::uint32_t words[1] = {intervalMs};
        std::uint16_t ignored = 0;
        // A refused write starts nothing and leaves the guard as it was.
        if (auto failed = writeObjLocked(slave, guardRegister, 2, words, &ignored)) return failed;
    }
    // The drive accepted the guard: a slave lost earlier is served again.
    guard_.stop();
    if (!guard_.start(slave, guardRegister, intervalMs)) return text::kGuardStartFailed;
    return nullptr;
}

MbText Library::guardStop()
{
    std::lock_guard control(control_);
    // Nothing runs (or it ended after a loss, whose block stays until the
    // port is opened again): nothing to write.
    const auto guarded = guard_.guarded();
    if (guarded.state != NodeGuard::State::Running) return nullptr;
    MbText result = nullptr;
    {
        std::lock_guard lock(lock_);
        const std::uint32_t words[1] = {0};
        std::uint16_t ignored = 0;
        result = writeObjLocked(guarded.slave, guarded.guardRegister, 2, words, &ignored);
    }
    guard_.requestStop();
    return result;
}

void Library::setErrorFileFolder(const char* folder)
{
    std::lock_guard lock(lock_);
    std::string path = folder ? folder : "";
    if (!path.empty() && path.back() != '/') path += '/';
    errorFilePath_ = path + kErrorFileName;
}

std::string Library::errorFilePath() const
{
    std::lock_guard lock(lock_);
    return errorFilePath_;
}

std::uint32_t Library::takeMeasuredWait()
{
    return port_.takeMeasuredWait();
}

} // namespace rtulink

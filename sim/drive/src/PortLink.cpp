#include "PortLink.h"

#include "qoma/serial/PortMap.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace qoma::sim {
namespace {

namespace fs = std::filesystem;

// What is in the way at `link`, in words.
std::string describe(const fs::path& link)
{
    std::error_code ec;
    const auto status = fs::symlink_status(link, ec);
    if (fs::is_symlink(status)) {
        const auto target = fs::read_symlink(link, ec);
        std::string text = "a link to " + target.string();
        if (!fs::exists(link, ec))
            text += ", which does not exist now";
        else if (target.string().rfind("/dev/pts/", 0) == 0)
            text += ", a pseudo-terminal that perhaps another qoma-drivesim serves";
        return text;
    }
    if (fs::is_directory(status)) return "a folder";
    return "a file, not a link";
}

// A link to a pseudo-terminal that a drive that was killed left: one that
// no longer exists, or the very terminal this drive was given (the system
// hands out a freed number again, and nobody else can serve the terminal
// this drive holds). Either may be replaced. A link to any other missing
// device (an unplugged adapter) is the user's and stays.
bool isStalePseudoTerminalLink(const fs::path& link, const fs::path& ownTerminal, fs::path& target)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(link, ec))) return false;
    target = fs::read_symlink(link, ec);
    if (ec || target.string().rfind("/dev/pts/", 0) != 0) return false;
    if (target == ownTerminal) return true;
    return !fs::exists(link, ec) && !ec;
}

} // namespace

PortLink::PortLink(const fs::path& folder, unsigned comNumber, fs::path terminal)
    : link_(folder / ("COM" + std::to_string(comNumber))), terminal_(std::move(terminal))
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // symlink() never replaces what exists, so nothing of the user's is lost
    // and no temporary name is left behind when this fails.
    if (::symlink(terminal_.c_str(), link_.c_str()) == 0) return;
    int error = errno;
    fs::path staleTarget;
    if (error == EEXIST && isStalePseudoTerminalLink(link_, terminal_, staleTarget) && ::unlink(link_.c_str()) == 0) {
        if (::symlink(terminal_.c_str(), link_.c_str()) == 0) {
            replacedTarget_ = staleTarget;
            return;
        }
        error = errno; // another drive took the name meanwhile
    }
    if (error == EEXIST)
        throw std::runtime_error(link_.string() + " already exists (" + describe(link_) +
                                 "); it is left alone: remove it or choose another COM number");
    throw std::runtime_error("cannot link " + link_.string() + ": " + std::strerror(error));
}

PortLink::~PortLink()
{
    std::error_code ec;
    if (fs::read_symlink(link_, ec) == terminal_ && !ec) fs::remove(link_, ec);
}

std::unique_ptr<PortLink> makePortLink(const char* option, unsigned comNumber, const fs::path& terminal)
{
    try {
        auto link = std::make_unique<PortLink>(serial::defaultPortFolder(), comNumber, terminal);
        if (link->replacedTarget() == terminal)
            std::printf("Replaced a stale link: %s pointed at %s, this drive's terminal now; a drive that was killed "
                        "had the same number and left it\n",
                        link->path().c_str(), link->replacedTarget().c_str());
        else if (!link->replacedTarget().empty())
            std::printf("Replaced a stale link: %s pointed at %s, which is gone (a drive that was killed left it)\n",
                        link->path().c_str(), link->replacedTarget().c_str());
        return link;
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(option) + " " + std::to_string(comNumber) + ": " + e.what());
    }
}

} // namespace qoma::sim

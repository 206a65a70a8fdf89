#pragma once
// A COMn link in the port folder to one of the drive's pseudo-terminals. It is
// made only where no COMn exists: an existing one is the user's (say to a USB
// adapter) or another drive's, and is left alone; only a stale link of a
// killed drive, to a pseudo-terminal that is gone or that is this drive's
// own now, is replaced. On the way out
// it is removed only while it still points at the same terminal.

#include <filesystem>
#include <memory>

namespace qoma::sim {

class PortLink {
public:
    // Throws std::runtime_error naming the link and, when one is in the way,
    // what it is or points at.
    PortLink(const std::filesystem::path& folder, unsigned comNumber, std::filesystem::path terminal);
    ~PortLink();
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    const std::filesystem::path& path() const { return link_; }
    // The pseudo-terminal a stale link pointed at, when one was replaced.
    const std::filesystem::path& replacedTarget() const { return replacedTarget_; }

    static constexpr unsigned kMaxComNumber = 255;

private:
    std::filesystem::path link_;
    std::filesystem::path terminal_;
    std::filesystem::path replacedTarget_;
};

// A link in the user's port folder for the option that asked for it; a
// refusal names the option. A stale link it replaced is said on standard
// output.
std::unique_ptr<PortLink> makePortLink(const char* option, unsigned comNumber, const std::filesystem::path& terminal);

} // namespace qoma::sim

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qoma::serial {

// How a COM number becomes a device:
//  1. a link (or file) named "COM<n>" in the port folder, taken as it is;
//  2. otherwise a fixed rule for the system's devices:
//       COM1  - COM32 -> /dev/ttyS0   - /dev/ttyS31
//       COM33 - COM64 -> /dev/ttyUSB0 - /dev/ttyUSB31
//       COM65 - COM96 -> /dev/ttyACM0 - /dev/ttyACM31
//     other numbers have no device.
// The port folder is $QOMA_PORT_DIR when set and not empty, else QOMA/ports
// in the user's configuration folder (qoma::files::userConfigFolder: the XDG
// rule, never below the current directory). Nothing, with the reason, when
// there is no configuration folder.
std::optional<std::filesystem::path> portFolder(std::string* reason = nullptr);
// The same; throws std::runtime_error naming the reason when there is none.
std::filesystem::path defaultPortFolder();

struct PortEntry {
    int number = 0;               // the n of COMn
    std::filesystem::path device; // what opening COMn opens
    bool fromLink = false;        // found in the port folder
};

class PortMap {
public:
    PortMap(); // portFolder() (none: the fixed rule only) and /dev
    PortMap(std::filesystem::path portFolder, std::filesystem::path deviceFolder);

    // The device for COMn; nothing when neither rule gives one (the device
    // need not exist: opening it reports that).
    std::optional<std::filesystem::path> devicePath(int comNumber) const;

    // Every COM number that resolves to something present: the port folder's
    // links first, then existing system devices by the rule whose COM number
    // no link has taken; sorted by number.
    std::vector<PortEntry> list() const;

    static constexpr int kLastRuleNumber = 96;

private:
    std::filesystem::path portFolder_;
    std::filesystem::path deviceFolder_;
};

} // namespace qoma::serial

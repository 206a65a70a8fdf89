#include "flashtools/FlashFileCheck.h"

#include <filesystem>
#include <fstream>

namespace Nexolink {

int32_t checkFlashFile(const corvane::WString& path)
{
    // Paths reach the system in its own 8-bit form, so that a name with
    // letters beyond ASCII opens the file it names.
    const std::string name = path.toUtf8();
    // Only a plain file is opened: the open of a FIFO waits for a writer
    // that may never come, and a folder opens but yields nothing.
    std::error_code error;
    const auto type = std::filesystem::status(name, error).type();
    if (!error && type != std::filesystem::file_type::regular) return FlashFileCheck::NOT_READABLE;
    std::ifstream file(name);
    if (!file.is_open()) return FlashFileCheck::NOT_OPENED;
    return file.good() ? FlashFileCheck::READABLE : FlashFileCheck::NOT_READABLE;
}

} // namespace Nexolink

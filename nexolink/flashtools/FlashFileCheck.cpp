#include "flashtools/FlashFileCheck.h"

#include <filesystem>
#include <fstream>

namespace Nexolink {

int32_t checkFlashFile(const corvane::WString& path)
{
    // Paths reach the system in its own 8-bit form (UTF-8): each character
    // cut to its low byte, a name with letters beyond ASCII would name
    // another file, and an existing file would be reported as not there (a
    // plainly wrong result).
    const std::string name = path.toUtf8();
    // A FIFO, a socket or a device is not opened: its open or its first read
    // may wait for a writer that never comes (a hang only a kill ends).
    std::error_code error;
    const auto type = std::filesystem::status(name, error).type();
    if (!error && type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory &&
        type != std::filesystem::file_type::not_found)
        return FlashFileCheck::NOT_READABLE;
    std::ifstream file(name);
    if (!file.is_open()) return FlashFileCheck::NOT_OPENED;
    return file.good() ? FlashFileCheck::READABLE : FlashFileCheck::NOT_READABLE;
}

} // namespace Nexolink

#include "flashtools/FlashFileCheck.h"

#include <filesystem>
#include <fstream>

namespace Nexolink {

int32_t checkFlashFile(const corvane::WString& path)
{
    // Paths reach the system in its own 8-bit form, so that a name with
    // letters beyond ASCII opens the file it names.
    const std::string name = path.toUtf8();
    std::ifstream file(name);
    if (!file.is_open()) return FlashFileCheck::NOT_OPENED;
    // A folder opens for reading here but yields nothing.
    std::error_code ignored;
    if (std::filesystem::is_directory(name, ignored)) return FlashFileCheck::NOT_READABLE;
    return file.good() ? FlashFileCheck::READABLE : FlashFileCheck::NOT_READABLE;
}

} // namespace Nexolink

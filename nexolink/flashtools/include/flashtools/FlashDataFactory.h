#pragma once
// Makes the loaded-file objects for a firmware file and a flash-API file,
// after checking that the file can be opened and read; nothing is read yet.

#include "flashtools/FlashApiData.h"
#include "flashtools/FlashData.h"

#include "common/WString.h"

#include <memory>

namespace Nexolink {

class FlashDataFactory {
public:
    // Throws FlashFileException 2 (cannot be opened) or 4 (cannot be read).
    static std::unique_ptr<FlashData> create(const corvane::WString& fileName);
};

class FlashApiDataFactory {
public:
    // Throws FlashFileException 1 (cannot be opened) or 3 (cannot be read).
    static std::unique_ptr<FlashApiData> create(const corvane::WString& fileName);
};

} // namespace Nexolink

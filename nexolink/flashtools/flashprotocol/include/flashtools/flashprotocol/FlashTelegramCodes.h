#pragma once
// The drive objects and values of a firmware download, as the drive expects them.

#include <chrono>
#include <cstdint>

namespace Nexolink {

struct FlashObjectAddress {
    uint16_t index;
    uint16_t instance; // DeviceNet instance; 1 for the drive objects
    uint16_t subindex;
};

namespace FlashTelegram {

inline constexpr FlashObjectAddress kTestModeObject{1, 1, 11};
inline constexpr FlashObjectAddress kFlashRequestObject{1, 1, 26};
inline constexpr FlashObjectAddress kActionObject{4, 1, 13};
inline constexpr FlashObjectAddress kActionDataObject{4, 1, 14};
// DeviceNet: the expected packet rate of the explicit connection (class 5, instance 5, attribute 9).
inline constexpr FlashObjectAddress kConnectionPacketRate{5, 5, 9};

enum Action : uint32_t {
    ACTION_API_ADDRESS = 1,
    ACTION_API_DATA = 2,
    JumpFlashAPI = 3,
    ACTION_ERASE_SECTIONS = 4,
    ACTION_ERASE_STATE = 5,
    ACTION_FLASH_ADDRESS = 6,
    ACTION_FLASH_DATA = 7,
    ACTION_FINISH = 8,
};

inline constexpr uint16_t ACTION_FLASH_REQUEST = 0xF1A5;
inline constexpr uint32_t kTestWord = 0x51464C53; // "QFLS", first character most significant
inline constexpr uint32_t kSectionMask = 0x3FF;
inline constexpr int32_t kSectionCount = 10;

// The drive's time to take the flash request and to start the flash API.
inline constexpr std::chrono::milliseconds kDrivePause{20};
// Between two erase-state queries.
inline constexpr std::chrono::milliseconds kErasePollInterval{20};
// The longest wait for the erase of all sections.
inline constexpr std::chrono::milliseconds kEraseWaitLimit{60000};

} // namespace FlashTelegram
} // namespace Nexolink

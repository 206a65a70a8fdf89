#pragma once
// The flash error numbers and the component error codes that belong to them.
// Every failure of the flashing code carries one of these numbers; the code's
// text stands in the error dictionary, and a COM client sees the code as an
// HRESULT of the interface facility.

#include <cstdint>

namespace Nexolink {

namespace FlashError {

enum : int32_t {
    NO_USABLE_DEVICE = 0, // also the number of a code without a number
    API_FILE_NOT_OPENED = 1,
    FIRMWARE_FILE_NOT_OPENED = 2,
    API_FILE_NOT_READABLE = 3,
    FIRMWARE_FILE_NOT_READABLE = 4,
    UNUSED_5 = 5,
    UNUSED_6 = 6,
    API_DATA_EMPTY = 7,
    FIRMWARE_DATA_EMPTY = 8,
    API_FILE_FORMAT = 9,
    FIRMWARE_FILE_FORMAT = 10,
    NOT_COMPATIBLE = 11,
    NO_FIRMWARE = 12,
    NO_API_DATA = 13,
    NO_ICON_FILE = 14,
    HEADER_INFO_WITHOUT_FIRMWARE = 15,
    HEADER_WITHOUT_FIRMWARE = 16,
    PROCESS_BUSY = 17,
    NO_FLASH_PROTOCOL = 18,
    NO_FLASH_PROCESS = 19,
    NO_PROGRESS_STATE = 20,
    THREAD_NOT_STARTED = 21,
    NO_PROGRESS_KNOWN = 22,
    TELEGRAM_FAILED = 23,
    UNUSED_4358 = 4358,
    // The bounded erase wait ran out: a number and code past the fixed rows,
    // so that the numbers between them (24 among them) stay without a row.
    ERASE_TIMED_OUT = 4359,
};

} // namespace FlashError

struct FlashErrorEntry {
    int32_t number;
    int32_t code;
};

// Number to code, in the order the translator registers them. 0x0F0E belongs
// to no number.
inline constexpr FlashErrorEntry kFlashErrorTable[] = {
    {FlashError::NO_USABLE_DEVICE, 0x0F00},
    {FlashError::API_FILE_NOT_OPENED, 0x0F01},
    {FlashError::FIRMWARE_FILE_NOT_OPENED, 0x0F02},
    {FlashError::API_FILE_NOT_READABLE, 0x0F03},
    {FlashError::FIRMWARE_FILE_NOT_READABLE, 0x0F04},
    {FlashError::UNUSED_5, 0x0F05},
    {FlashError::UNUSED_6, 0x0F06},
    {FlashError::API_DATA_EMPTY, 0x0F07},
    {FlashError::FIRMWARE_DATA_EMPTY, 0x0F08},
    {FlashError::NO_API_DATA, 0x0F09},
    {FlashError::NO_FIRMWARE, 0x0F0A},
    {FlashError::NOT_COMPATIBLE, 0x0F0B},
    {FlashError::NO_ICON_FILE, 0x0F0C},
    {FlashError::HEADER_INFO_WITHOUT_FIRMWARE, 0x0F0D},
    {FlashError::HEADER_WITHOUT_FIRMWARE, 0x0F0F},
    {FlashError::PROCESS_BUSY, 0x0F10},
    {FlashError::NO_FLASH_PROTOCOL, 0x0F11},
    {FlashError::NO_FLASH_PROCESS, 0x0F12},
    {FlashError::NO_PROGRESS_STATE, 0x0F13},
    {FlashError::THREAD_NOT_STARTED, 0x0F14},
    {FlashError::API_FILE_FORMAT, 0x0F15},
    {FlashError::FIRMWARE_FILE_FORMAT, 0x0F16},
    {FlashError::NO_PROGRESS_KNOWN, 0x0F17},
    {FlashError::TELEGRAM_FAILED, 0x0F18},
    {FlashError::UNUSED_4358, 0x0F19},
    {FlashError::ERASE_TIMED_OUT, 0x0F1A},
};

// The code of a number that has no row, and the number of a code without one.
inline constexpr int32_t kDefaultFlashErrorCode = 0x0F00;
inline constexpr int32_t kDefaultFlashErrorNumber = FlashError::NO_USABLE_DEVICE;

// A component error code becomes an HRESULT by this bitwise or.
inline constexpr uint32_t kFlashHResultBase = 0x80040000u;

// The generic failure code (E_FAIL) of a failure that carries no code of its own.
inline constexpr int32_t kGenericFailureCode = static_cast<int32_t>(0x80004005u);

// The translation label of the sentence that names a file; "%V1%" stands for the file name.
inline constexpr const char* kFileNameLabelSelector = "id=LABEL_ERRORFLASHFILENAME";
inline constexpr const char* kFileNameLabelPath = "Dictionary/Label";
inline constexpr const char16_t* kFileNamePlaceholder = u"%V1%";

} // namespace Nexolink

#pragma once

#include "rtulink/ErrorText.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rtulink {

using MbText = const char*;

// The fixed texts; "+ number" texts are composed with compose().
namespace text {
inline constexpr char kNotOpened[] = "ERRDLL:COM-Port not opened";
inline constexpr char kWrongParameter[] = "ERRDLL:wrong parameter.";
inline constexpr char kReadTotalNotAllowed[] = "ERRDLL: not allowed value for ReadTotalTimeout";
inline constexpr char kOpenFailed[] = "ERRDLL:Error while opening serial interface. ";
inline constexpr char kCloseFailed[] = "ERRDLL:Error while closing serial interface. ";
inline constexpr char kGuardBlocked[] = "ERRDLL: Nodeguard error, no communication possible";
inline constexpr char kSendFailed[] = "ERRDLL:Error while sending data. ";
inline constexpr char kSendShort[] = "ERRDLL:Error while sending data. Not all characters could be transmitted. ";
inline constexpr char kReceiveFailed[] = "ERRDLL:Error while receiving data. ";
inline constexpr char kNoResponse[] = "ERRDLL:got no response  ";
inline constexpr char kPacket1[] = "ERRDLL:uncompleted packet1   - received ";
inline constexpr char kPacket2Empty[] = "ERRDLL:uncompleted packet2 0 - received ";
inline constexpr char kPacket2[] = "ERRDLL:uncompleted packet2   - received ";
inline constexpr char kPacket3Empty[] = "ERRDLL:uncompleted packet3 0 - received ";
inline constexpr char kPacket3[] = "ERRDLL:uncompleted packet3   - received ";
inline constexpr char kWrongAddress[] = "ERRDLL:wrong address received. ";
inline constexpr char kWrongFunction[] = "ERRDLL:wrong request code received. ";
inline constexpr char kChecksum[] = "ERRDLL:checksum-error. ";
inline constexpr char kDiagnosticFailed[] = "ERRDLL:Error while reading diagnostic register. ";
inline constexpr char kExceptionCode[] = " EXCEPTIONCODE:";
inline constexpr char kErrFileMissing[] = "ERRDLL:Error while reading errcodes.ini file";
inline constexpr char kOddRequest[] = "ERRDLL:odd count of characters in request";
inline constexpr char kLongRequest[] = "ERRDLL:to many characters in request";
inline constexpr char kBadCharacter[] = "ERRDLL:not allowed character at position:";
inline constexpr char kNoCrcData[] = "ERRDLL:not enough data to check CRC";
inline constexpr char kBufferTooSmall[] = "ERRDLL:response buffer to small";
inline constexpr char kWrongCrc[] = "ERRDLL:wrong CRC in response frame. actual value:";
inline constexpr char kRatedValue[] = " rated value:";
inline constexpr char kGuardStartFailed[] = "ERRDLL: Nodeguard activiation failed";
inline constexpr char kGuardActive[] = "ERRDLL: Nodeguard activiation failed,Thread was active before request";
// Refusals of requests the frame cannot carry and of replies that do not
// answer the request (a plainly wrong result otherwise).
inline constexpr char kShortRequest[] = "ERRDLL:not enough characters in request";
inline constexpr char kRegisterCount[] = "ERRDLL:not allowed register count";
inline constexpr char kByteCount[] = "ERRDLL:wrong byte count received. ";
// Line error flags, concatenated in this order.
inline constexpr char kBreak[] = "ERRDLL: Break Error  ";
inline constexpr char kFrame[] = "ERRDLL: Frame Error  ";
inline constexpr char kOverrun[] = "ERRDLL: Overrun Error  ";
inline constexpr char kRxOverrun[] = "ERRDLL: RX-buffer Overrun  ";
inline constexpr char kParity[] = "ERRDLL: RX-buffer Parity Error  ";
} // namespace text

// Composed texts live in a buffer of the calling thread (corrupted data
// otherwise), so one thread's
// failure cannot overwrite the text another thread is about to copy.
// Each call replaces the thread's previous text.
MbText composeText(std::string_view text);
// text, kNumberSeparator, and the low 16 bits of code in decimal (-1 gives
// 65535), as errorNumberOf reads it.
MbText composeNumbered(std::string_view text, long code);

} // namespace rtulink

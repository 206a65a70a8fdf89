// The plain C exports; each one hands over to the library's single state.
#include "rtulink/rtulink.h"

#include "ErrorTexts.h"
#include "FrameDump.h"
#include "Library.h"

#include <cstring>

using rtulink::Library;

namespace {
constexpr std::uint32_t kVersionWord = 0x00010007; // 1.7
// The date's decimal digits are stored as hex digits, day, month, then year, so it reads correctly
// only when printed in hex.
constexpr std::uint32_t kVersionDate = 0x08022008; // 08.02.2008
} // namespace

extern "C" {

MbErrorText mbOpen(uint16_t port, uint32_t baud, uint16_t mode)
{
    return Library::instance().open(port, baud, mode);
}

MbErrorText mbClose(void)
{
    return Library::instance().close();
}

MbErrorText SetTimeout(uint32_t readInterval, uint32_t readTotal, uint32_t writeTotal)
{
    return Library::instance().setTimeout(readInterval, readTotal, writeTotal);
}

MbErrorText GetTimeout(uint32_t* readInterval, uint32_t* readTotal, uint32_t* writeTotal)
{
    return Library::instance().getTimeout(readInterval, readTotal, writeTotal);
}

MbErrorText mbReadObj(uint16_t slave, uint16_t firstRegister, uint16_t registerCount, uint32_t* words,
                      uint16_t* diagnostic)
{
    return Library::instance().readObj(slave, firstRegister, registerCount, words, diagnostic);
}

MbErrorText mbWriteObj(uint16_t slave, uint16_t firstRegister, uint32_t registerCount, const uint32_t* words,
                       uint16_t* diagnostic)
{
    // The count is 32 bits wide here but 16 in mbReadObj; cutting it to 16 would turn 65537 into 1
    // before Library sees it.
    return Library::instance().writeObj(slave, firstRegister, registerCount, words, diagnostic);
}

MbErrorText mbDirect(const char* requestHex, char* reply, uint32_t replySize, uint16_t crcSwitch)
{
    return Library::instance().direct(requestHex, reply, replySize, crcSwitch);
}

MbErrorText mbGuardStart(uint16_t slave, uint16_t guardRegister, uint32_t intervalMs, uint16_t* diagnostic)
{
    return Library::instance().guardStart(slave, guardRegister, intervalMs, diagnostic);
}

MbErrorText mbGuardStop(void)
{
    return Library::instance().guardStop();
}

int32_t mbSetErrcodesiniPath(const char* folder)
{
    Library::instance().setErrorFileFolder(folder);
    return 0;
}

int32_t mbStrCpyErrorString(char* destination, MbErrorText text)
{
    if (!destination) return 0;
    // A null text means success, so the destination becomes an empty string and can be read
    // without checking the result first.
    if (!text) {
        destination[0] = '\0';
        return 0;
    }
    // The destination holds 256 bytes; no text of ours is longer.
    const std::size_t length = strnlen(text, rtulink::kMaxTextLength);
    std::memcpy(destination, text, length);
    // At most 255 characters were copied, so the zero lands at index 255 at the latest: a
    // 300-character text is cut and 255 is returned.
    destination[length] = '\0';
    return static_cast<int32_t>(length);
}

uint32_t* mbGetVersionLib(uint32_t* first, uint32_t* second)
{
    // Either pointer may be null and is then skipped; with first null the result is null too, even
    // when second was filled.
    if (first) *first = kVersionWord;
    if (second) *second = kVersionDate;
    return first;
}

uint32_t mbGetDebugInfos(uint32_t first, uint32_t second)
{
    // Only the pair 0, 0 asks for the measured wait; 1, 0 returns 0 without reaching Library.
    if (first != 0 || second != 0) return 0;
    return Library::instance().takeMeasuredWait();
}

int32_t mbSetDebug(uint16_t on)
{
    Library::instance().setDumps(on != 0);
    return 0;
}

int32_t PrintDebugInfo(const uint8_t* bytes, uint16_t count, uint16_t direction)
{
    // Every nonzero direction becomes true, so 1 and 2 dump alike.
    rtulink::dumpFrame(bytes, count, direction != 0);
    return 0;
}

} // extern "C"

/* Modbus RTU master on one serial port: the exports of librtulink.so.
 *
 * Every function that can fail returns an MbErrorText: a null pointer on
 * success, else a zero-terminated text of at most 255 characters. A composed
 * text stays valid in the calling thread until that thread's next failing
 * call; copy it with mbStrCpyErrorString into a buffer of 256 bytes. */
#ifndef RTULINK_RTULINK_H
#define RTULINK_RTULINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(RTULINK_BUILD)
#define RTULINK_EXPORT __attribute__((visibility("default")))
#else
#define RTULINK_EXPORT
#endif

typedef const char* MbErrorText;

/* Port and transactions. Mode: bit 0 set = two stop bits; (mode & 6) == 4
 * even parity, == 6 odd parity, otherwise none. */
RTULINK_EXPORT MbErrorText mbOpen(uint16_t port, uint32_t baud, uint16_t mode);
RTULINK_EXPORT MbErrorText mbClose(void);
RTULINK_EXPORT MbErrorText SetTimeout(uint32_t readInterval, uint32_t readTotal, uint32_t writeTotal);
/* Looked up by the decorated name "_GetTimeout@12" through the loader. */
RTULINK_EXPORT MbErrorText GetTimeout(uint32_t* readInterval, uint32_t* readTotal, uint32_t* writeTotal);
RTULINK_EXPORT MbErrorText mbReadObj(uint16_t slave, uint16_t firstRegister, uint16_t registerCount, uint32_t* words,
                                     uint16_t* diagnostic);
RTULINK_EXPORT MbErrorText mbWriteObj(uint16_t slave, uint16_t firstRegister, uint32_t registerCount,
                                      const uint32_t* words, uint16_t* diagnostic);
RTULINK_EXPORT MbErrorText mbDirect(const char* requestHex, char* reply, uint32_t replySize, uint16_t crcSwitch);

/* Node guard. */
RTULINK_EXPORT MbErrorText mbGuardStart(uint16_t slave, uint16_t guardRegister, uint32_t intervalMs,
                                        uint16_t* diagnostic);
RTULINK_EXPORT MbErrorText mbGuardStop(void);

/* Texts, version and frame dumps. */
RTULINK_EXPORT int32_t mbSetErrcodesiniPath(const char* folder);
RTULINK_EXPORT int32_t mbStrCpyErrorString(char* destination, MbErrorText text);
RTULINK_EXPORT uint32_t* mbGetVersionLib(uint32_t* first, uint32_t* second);
RTULINK_EXPORT uint32_t mbGetDebugInfos(uint32_t first, uint32_t second);
/* Looked up as "_mbSetDebug@4" and "_PrintDebugInfo@12" through the loader. */
RTULINK_EXPORT int32_t mbSetDebug(uint16_t on);
RTULINK_EXPORT int32_t PrintDebugInfo(const uint8_t* bytes, uint16_t count, uint16_t direction);

#ifdef __cplusplus
}
#endif

#endif

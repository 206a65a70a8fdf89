/* The PEAK CAN API 2 library ("CanApi2.dll", here libCanApi2.so) as our PEAK
 * transport calls it: the entry points it binds by name, the message record
 * it fills and the parameter numbers it uses. Written from what the transport
 * relies on; values the transport does not depend on are our own choice and
 * marked so. Every entry point returns a status, 0 meaning success. */
#ifndef QOMA_VENDOR_CANAPI2API_H
#define QOMA_VENDOR_CANAPI2API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CANAPI2_LIBRARY_NAME "CanApi2.dll"

typedef uint32_t CanApi2Status;
typedef uint8_t CanApi2Handle; /* hardware, net and client handles; 0 = none */

/* Status values. Only 0 is relied on; the others are our choice. */
#define CANAPI2_OK 0u
#define CANAPI2_ERR_QUEUE_EMPTY 0x20u    /* CAN_Read: nothing received */
#define CANAPI2_ERR_ILLEGAL_HANDLE 0x1Cu /* unknown hardware, net or client */
#define CANAPI2_ERR_ILLEGAL_PARAM 0x40u  /* unknown parameter number, short buffer */
#define CANAPI2_ERR_NO_RESOURCE 0x80u    /* no free net or client slot */
#define CANAPI2_ERR_IN_USE 0x200u        /* net handle or name already registered */
#define CANAPI2_ERR_NO_NET 0x400u        /* no net registered under that name */
#define CANAPI2_ERR_TRANSMIT 0x1000u     /* frame not queued */

/* Parameter numbers the transport passes. */
#define CANAPI2_PARAM_NAME 3u           /* CAN_GetHwParam / CAN_GetNetParam: the name text */
#define CANAPI2_PARAM_RECEIVE_EVENT 26u /* CAN_SetClientParam: event signalled on reception */

/* Message types (our choice beyond "0 = standard 11-bit data frame"). */
#define CANAPI2_MSGTYPE_STANDARD 0x00u
#define CANAPI2_MSGTYPE_RTR 0x01u
#define CANAPI2_MSGTYPE_EXTENDED 0x02u

#define CANAPI2_MAX_NETS 31     /* net handles 1 to 31 */
#define CANAPI2_MAX_HARDWARE 16 /* hardware handles 1 to 16 */

/* Message record: identifier, type, length, 8 data bytes. Natural C layout
 * (our choice): 16 bytes, two padding bytes at the end. The length field is
 * whatever the library wrote: callers must clamp it to the 8 data bytes. */
typedef struct CanApi2Msg {
    uint32_t id;
    uint8_t msgType;
    uint8_t len;
    uint8_t data[8];
} CanApi2Msg;

/* The library's time (our choice of representation: one count of
 * microseconds since the library was loaded). */
typedef struct CanApi2Time {
    uint64_t micros;
} CanApi2Time;

/* The receive event of CAN_SetClientParam (parameter 26): on this platform a
 * file descriptor of an eventfd, passed as the 32-bit value. The library adds
 * 1 to it for every frame it queues for the client; the transport waits with
 * poll() and reads it (auto-reset). */

typedef CanApi2Status (*CanApi2GetHwParamFn)(CanApi2Handle hardware, uint16_t param, void* buffer,
                                             uint16_t bufferLength);
typedef CanApi2Status (*CanApi2GetNetParamFn)(CanApi2Handle net, uint16_t param, void* buffer, uint16_t bufferLength);
typedef CanApi2Status (*CanApi2RegisterNetFn)(CanApi2Handle net, const char* name, CanApi2Handle hardware,
                                              uint16_t busTiming);
typedef CanApi2Status (*CanApi2RemoveNetFn)(CanApi2Handle net);
typedef CanApi2Status (*CanApi2ConnectToNetFn)(CanApi2Handle client, const char* netName, CanApi2Handle* connectedNet);
typedef CanApi2Status (*CanApi2DisconnectFromNetFn)(CanApi2Handle client, CanApi2Handle connectedNet);
typedef CanApi2Status (*CanApi2RegisterClientFn)(const char* name, uint32_t windowHandle, CanApi2Handle* client);
typedef CanApi2Status (*CanApi2RemoveClientFn)(CanApi2Handle client);
typedef CanApi2Status (*CanApi2WriteFn)(CanApi2Handle client, CanApi2Handle net, const CanApi2Msg* message,
                                        const CanApi2Time* sendAt);
typedef CanApi2Status (*CanApi2ReadFn)(CanApi2Handle client, CanApi2Msg* message, CanApi2Handle* net,
                                       CanApi2Time* received);
typedef CanApi2Status (*CanApi2GetSystemTimeFn)(CanApi2Time* now);
typedef CanApi2Status (*CanApi2SetClientParamFn)(CanApi2Handle client, uint16_t param, uint32_t value);
typedef CanApi2Status (*CanApi2RegisterMsgFn)(CanApi2Handle client, CanApi2Handle net, const CanApi2Msg* first,
                                              const CanApi2Msg* last);

#ifdef __cplusplus
} /* extern "C" */
static_assert(sizeof(CanApi2Msg) == 16, "CAN API 2 message record layout");
static_assert(offsetof(CanApi2Msg, msgType) == 4 && offsetof(CanApi2Msg, len) == 5 && offsetof(CanApi2Msg, data) == 6,
              "CAN API 2 message record layout");
#endif

#endif

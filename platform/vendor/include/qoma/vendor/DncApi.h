/* The DeviceNet master library ("DNC.dll", here libDNC.so) as our DeviceNet
 * master transport calls it: nine entry points, the explicit request and
 * response records, the event callback and the event codes the transport
 * waits for. Written from what the transport relies on; the rest is our own
 * choice and marked so. All integers are 32-bit unless stated. */
#ifndef QOMA_VENDOR_DNCAPI_H
#define QOMA_VENDOR_DNCAPI_H

#include <stddef.h>
#include <stdint.h>

#include "qoma/vendor/VcinplApi.h" /* VciId: the master runs on an IXXAT adapter */

#ifdef __cplusplus
extern "C" {
#endif

#define DNC_LIBRARY_NAME "DNC.dll"

#define DNC_MAX_DATA 512

/* Handles of DNC_OpenExplCnxn and DNC_SendExplRequest: 256 or more is a
 * request handle; a smaller value is a failure (the library's error code). */
#define DNC_FIRST_HANDLE 256

/* Event codes. 10, 21 and 24 are what the transport waits for; 11 and 30 are
 * our choice. First parameter: the request handle (0 for 24 and 30); second
 * parameter: the connection handle (0 for 24, the error code for 30). */
#define DNC_EVENT_RESPONSE 10    /* a response is ready (DNC_GetResponse) */
#define DNC_EVENT_NO_RESPONSE 11 /* the request got no answer in time */
#define DNC_EVENT_CONNECTED 21   /* the explicit connection is set up */
#define DNC_EVENT_STARTED 24     /* the master has started */
#define DNC_EVENT_BUS_ERROR 30   /* CAN error on the master's adapter */

/* The library's error codes (below 256); our choice except that 0 means
 * success. */
#define DNC_OK 0
#define DNC_ERR_NOT_INITIALISED 1
#define DNC_ERR_NOT_STARTED 2
#define DNC_ERR_NO_CONNECTION 3
#define DNC_ERR_BAD_ARGUMENT 4
#define DNC_ERR_BUSY 5
#define DNC_ERR_NO_RESPONSE 6 /* DNC_GetResponse: nothing for that handle */
#define DNC_ERR_NO_ADAPTER 7

/* Explicit request record (524 bytes, packed, little-endian). */
#pragma pack(push, 1)
typedef struct DncExplicitRequest {
    uint8_t macId;
    uint8_t service;
    uint16_t classId;
    uint16_t instance;
    uint16_t attribute;
    uint16_t reserved; /* always 0xFFFF */
    uint8_t data[DNC_MAX_DATA];
    uint16_t dataLength; /* at most 512 */
} DncExplicitRequest;

/* Response record (516 bytes, packed, little-endian). The length field is
 * whatever the library wrote: callers must clamp it to the 512 data bytes. */
typedef struct DncExplicitResponse {
    uint8_t generalStatus;    /* 0 = success */
    uint8_t additionalStatus; /* not read by the transport */
    uint8_t data[DNC_MAX_DATA];
    uint16_t dataLength;
} DncExplicitResponse;
#pragma pack(pop)

/* Called from the library's own threads, never after DNC_Stop returned. */
typedef void (*DncEventCallback)(int32_t eventCode, int32_t param1, int32_t param2);

/* DNC_Init (own MAC id, baud rate in kbit/s (low 16 bits), mode, adapter's VCI
 * id, flags): the transport passes mode 3 and flags 0; their meaning is the
 * library's. DNC_OpenExplCnxn (MAC id, mode 3, flags 0). DNC_CloseExplCnxn
 * (connection, time-out 1000). DNC_GetCipErrorDescription (code, buffer size,
 * buffer): writes the text with its zero byte when it fits, else fills the
 * buffer without one. */
typedef int32_t (*DncInitFn)(int32_t ownMacId, int32_t baudKbit, int32_t mode, const VciId* adapter, int32_t flags);
typedef int32_t (*DncRegisterEventCallbackFn)(DncEventCallback callback);
typedef int32_t (*DncStartFn)(void);
typedef int32_t (*DncStopFn)(void);
typedef int32_t (*DncOpenExplCnxnFn)(int32_t macId, int32_t mode, int32_t flags);
typedef int32_t (*DncCloseExplCnxnFn)(int32_t connection, int32_t timeoutMs);
typedef int32_t (*DncSendExplRequestFn)(int32_t connection, const DncExplicitRequest* request);
typedef int32_t (*DncGetResponseFn)(int32_t requestHandle, DncExplicitResponse* response);
typedef int32_t (*DncGetCipErrorDescriptionFn)(int32_t code, int32_t size, char* buffer);

#ifdef __cplusplus
} /* extern "C" */
static_assert(sizeof(DncExplicitRequest) == 524 && offsetof(DncExplicitRequest, data) == 10 &&
                  offsetof(DncExplicitRequest, dataLength) == 522,
              "DeviceNet explicit request record layout");
static_assert(sizeof(DncExplicitResponse) == 516 && offsetof(DncExplicitResponse, data) == 2 &&
                  offsetof(DncExplicitResponse, dataLength) == 514,
              "DeviceNet response record layout");
#endif

#endif

/* The IXXAT VCI library ("vcinpl.dll", here libvcinpl.so) as our IXXAT
 * transport and the device enumerator call it: the 24 entry points bound by
 * name, the device information record and the CAN message record. Written
 * from what the callers rely on; the rest is our own choice and marked so.
 * Results are 32-bit: 0 = success, VCI error codes (negative as signed)
 * otherwise. */
#ifndef QOMA_VENDOR_VCINPLAPI_H
#define QOMA_VENDOR_VCINPLAPI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VCINPL_LIBRARY_NAME "vcinpl.dll"

typedef int32_t VciResult;
typedef uint32_t VciHandle; /* enumerator, device, controller, channel; 0 = none (our choice of width) */

#define VCI_OK 0
#define VCI_E_NO_MORE_ITEMS ((VciResult)0xE001000Fu) /* enumeration ended */
/* Further codes, our choice. */
#define VCI_E_UNEXPECTED ((VciResult)0xE0010001u)
#define VCI_E_INVALID_HANDLE ((VciResult)0xE0010002u)
#define VCI_E_INVALIDARG ((VciResult)0xE0010003u)
#define VCI_E_TIMEOUT ((VciResult)0xE0010004u) /* send/wait/read time-out */
#define VCI_E_RXQUEUE_EMPTY ((VciResult)0xE0010005u)
#define VCI_E_ACCESSDENIED ((VciResult)0xE0010006u)
#define VCI_E_NOT_INITIALIZED ((VciResult)0xE0010007u)

/* The 64-bit VCI device id. */
typedef struct VciId {
    uint64_t value;
} VciId;

/* Device information record: 304 bytes. Bytes 0-7 the VCI device id, from
 * byte 32 the unique hardware id text (16 bytes, "HW" and digits), from byte
 * 176 the manufacturer text; texts end at their first zero byte (a text that
 * fills its field has none: read at most the field). The fields between are
 * our choice. */
typedef struct VciDeviceInfo {
    VciId vciId;               /* 0 */
    uint8_t deviceClass[16];   /* 8, our choice */
    uint32_t driverVersion;    /* 24, our choice */
    uint32_t hardwareVersion;  /* 28, our choice */
    char uniqueHardwareId[16]; /* 32 */
    char description[128];     /* 48, our choice */
    char manufacturer[128];    /* 176 */
} VciDeviceInfo;

/* CAN message record: time stamp, identifier, message-information word,
 * 8 data bytes (20 bytes). In the information word bits 16 to 19 hold the
 * number of data bytes; the library may report up to 15 there, so callers
 * clamp to the 8 data bytes. Bits 0-7 the frame type (0 = data frame) and the
 * two flags below are our choice; 0 means data frame, standard identifier, no
 * remote request. */
typedef struct VciCanMessage {
    uint32_t timeStamp;
    uint32_t id;
    uint32_t info;
    uint8_t data[8];
} VciCanMessage;

#define VCI_CAN_INFO_DLC_SHIFT 16
#define VCI_CAN_INFO_DLC_MASK 0x000F0000u
#define VCI_CAN_INFO_EXTENDED 0x00000200u
#define VCI_CAN_INFO_REMOTE 0x00000400u
#define VCI_CAN_INFO_DLC(info) (((info)&VCI_CAN_INFO_DLC_MASK) >> VCI_CAN_INFO_DLC_SHIFT)
#define VCI_CAN_INFO_WITH_DLC(dlc) (((uint32_t)(dlc) << VCI_CAN_INFO_DLC_SHIFT) & VCI_CAN_INFO_DLC_MASK)

/* Controller operating mode of canControlInitialize. */
#define VCI_CAN_OPMODE_STANDARD 0x01u

/* Status records of the two GetStatus calls (not used by the transport;
 * our choice). */
typedef struct VciCanLineStatus {
    uint8_t opMode;
    uint8_t btr0;
    uint8_t btr1;
    uint8_t started;
    uint32_t status;
} VciCanLineStatus;

typedef struct VciCanChannelStatus {
    uint32_t activated;
    uint32_t rxPending;
} VciCanChannelStatus;

typedef VciResult (*VciGetVersionFn)(uint32_t* major, uint32_t* minor);
typedef VciResult (*VciInitializeFn)(void);
typedef VciResult (*VciEnumDeviceOpenFn)(VciHandle* enumerator);
typedef VciResult (*VciEnumDeviceNextFn)(VciHandle enumerator, VciDeviceInfo* info);
typedef VciResult (*VciFormatErrorFn)(VciResult error, char* text, uint32_t size);
typedef VciResult (*VciEnumDeviceCloseFn)(VciHandle enumerator);
typedef VciResult (*VciDeviceOpenFn)(const VciId* id, VciHandle* device);
typedef VciResult (*VciDeviceCloseFn)(VciHandle device);
typedef VciResult (*CanControlOpenFn)(VciHandle device, uint32_t controllerNo, VciHandle* controller);
typedef VciResult (*CanControlCloseFn)(VciHandle controller);
typedef VciResult (*CanControlInitializeFn)(VciHandle controller, uint8_t opMode, uint8_t btr0, uint8_t btr1);
typedef VciResult (*CanControlStartFn)(VciHandle controller, int32_t start);
typedef VciResult (*CanControlGetStatusFn)(VciHandle controller, VciCanLineStatus* status);
typedef VciResult (*CanControlSetAccFilterFn)(VciHandle controller, int32_t extended, uint32_t code, uint32_t mask);
typedef VciResult (*CanChannelOpenFn)(VciHandle device, uint32_t controllerNo, int32_t exclusive, VciHandle* channel);
typedef VciResult (*CanChannelCloseFn)(VciHandle channel);
typedef VciResult (*CanChannelInitializeFn)(VciHandle channel, uint16_t rxSize, uint16_t rxThreshold, uint16_t txSize,
                                            uint16_t txThreshold);
typedef VciResult (*CanChannelActivateFn)(VciHandle channel, int32_t enable);
typedef VciResult (*CanChannelGetStatusFn)(VciHandle channel, VciCanChannelStatus* status);
typedef VciResult (*CanChannelPeekMessageFn)(VciHandle channel, VciCanMessage* message);
typedef VciResult (*CanChannelPostMessageFn)(VciHandle channel, const VciCanMessage* message);
typedef VciResult (*CanChannelSendMessageFn)(VciHandle channel, uint32_t timeoutMs, const VciCanMessage* message);
/* message may be null: the frame is taken and dropped. */
typedef VciResult (*CanChannelReadMessageFn)(VciHandle channel, uint32_t timeoutMs, VciCanMessage* message);
typedef VciResult (*CanChannelWaitRxEventFn)(VciHandle channel, uint32_t timeoutMs);

#ifdef __cplusplus
} /* extern "C" */
static_assert(sizeof(VciDeviceInfo) == 304, "VCI device information record layout");
static_assert(offsetof(VciDeviceInfo, uniqueHardwareId) == 32 && offsetof(VciDeviceInfo, manufacturer) == 176,
              "VCI device information record layout");
static_assert(sizeof(VciCanMessage) == 20 && offsetof(VciCanMessage, info) == 8 && offsetof(VciCanMessage, data) == 12,
              "VCI CAN message record layout");
#endif

#endif

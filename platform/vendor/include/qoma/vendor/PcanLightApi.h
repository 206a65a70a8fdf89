/* The PEAK CAN light libraries ("pcan_usb", "pcan_pci", "pcan_dng"; here
 * libpcan_usb.so and so on) as the program's own CANopen link calls them:
 * one library per adapter kind, each with the same four entry points, bound
 * by name. Written from what the link relies on; values it does not depend
 * on are our own choice and marked so. */
#ifndef QOMA_VENDOR_PCANLIGHTAPI_H
#define QOMA_VENDOR_PCANLIGHTAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PCANLIGHT_USB_LIBRARY "pcan_usb.dll"
#define PCANLIGHT_PCI_LIBRARY "pcan_pci.dll"
#define PCANLIGHT_DONGLE_LIBRARY "pcan_dng.dll"

typedef uint32_t PcanLightStatus;

/* Status bits. 0, 0x20 (receive queue empty) and 0x04 (bus-light warning)
 * are relied on; the link names every bit in its error report. */
#define PCANLIGHT_OK 0x0000u
#define PCANLIGHT_XMTFULL 0x0001u
#define PCANLIGHT_OVERRUN 0x0002u
#define PCANLIGHT_BUSLIGHT 0x0004u
#define PCANLIGHT_BUSHEAVY 0x0008u
#define PCANLIGHT_BUSOFF 0x0010u
#define PCANLIGHT_QRCVEMPTY 0x0020u
#define PCANLIGHT_QOVERRUN 0x0040u
#define PCANLIGHT_QXMTFULL 0x0080u
#define PCANLIGHT_REGTEST 0x0100u
#define PCANLIGHT_NOVXD 0x0200u
#define PCANLIGHT_RESOURCE 0x2000u
#define PCANLIGHT_ILLPARAMTYPE 0x4000u
#define PCANLIGHT_ILLPARAMVAL 0x8000u
#define PCANLIGHT_ILLHW 0x1400u

/* Message types of the record. */
#define PCANLIGHT_MSGTYPE_STANDARD 0x00u
#define PCANLIGHT_MSGTYPE_RTR 0x01u

/* Frame kind of CAN_Init: standard identifiers. */
#define PCANLIGHT_INIT_STANDARD 0

/* Hardware types of the dongle's CAN_Init: parallel port in standard and
 * in EPP mode. */
#define PCANLIGHT_HW_DONGLE_SJA 5
#define PCANLIGHT_HW_DONGLE_SJA_EPP 6

/* The record exchanged with the library: identifier in bytes 0-3 (least
 * significant first), type in byte 4, length in byte 5, data in 6-13. The
 * natural C layout gives exactly these offsets (and two padding bytes). */
typedef struct PcanLightMsg {
    uint32_t id;
    uint8_t msgType;
    uint8_t len;
    uint8_t data[8];
} PcanLightMsg;

/* USB and PCI take the bus timing word (BTR0 high byte) and the frame kind;
 * the dongle also the hardware type, its port address and its interrupt. */
typedef PcanLightStatus (*PcanLightInitFn)(uint16_t busTiming, int32_t frameKind);
typedef PcanLightStatus (*PcanLightInitDongleFn)(uint16_t busTiming, int32_t frameKind, int32_t hardwareType,
                                                 uint32_t port, uint16_t interrupt);
typedef PcanLightStatus (*PcanLightCloseFn)(void);
typedef PcanLightStatus (*PcanLightReadFn)(PcanLightMsg* message);
typedef PcanLightStatus (*PcanLightWriteFn)(PcanLightMsg* message);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif

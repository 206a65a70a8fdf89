/* Test hooks of the stand-in vendor libraries libCanApi2.so, libvcinpl.so,
 * libDNC.so, the CAN light libraries libpcan_*.so and libdplib.so. Each
 * library exports, besides the vendor's entry points, a few functions whose
 * names start with "qomasim_" (no vendor name does), which tests resolve with
 * dlsym on the same library the transport loaded.
 *
 * Every library:
 *   qomasim_<lib>_fail(function, status, times): the next `times` calls of the
 *       named entry point return `status` without doing anything (times < 0:
 *       every call; 0: stop failing it). For vciEnumDeviceNext this is how an
 *       enumeration that never ends is made.
 *   qomasim_<lib>_call_log(buffer, size): copies the log of calls made into
 *       the library, one line per call, "Name(arg,arg,...)", zero-ended and cut
 *       to the buffer, then clears it; returns the log's full length (a null
 *       buffer only measures it).
 *   qomasim_<lib>_reset(): back to the state after loading (hardware list,
 *       registrations, failures, log), closing every bus link.
 *
 * Which bus: the libraries connect to the Unix-domain socket named by the
 * environment variable QOMA_SIM_SOCKET when a client connects to a net
 * (CAN API 2), a channel is activated (VCI) or the master starts (DNC); the
 * simulated drive's vendor-bus front end listens there. */
#ifndef QOMA_SIMVENDOR_STANDINHOOKS_H
#define QOMA_SIMVENDOR_STANDINHOOKS_H

#include <stddef.h>
#include <stdint.h>

#include "qoma/vendor/CanApi2Api.h"
#include "qoma/vendor/DncApi.h"
#include "qoma/vendor/DplibApi.h"
#include "qoma/vendor/PcanLightApi.h"
#include "qoma/vendor/VcinplApi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* libCanApi2.so
 *   set_hardware("1=PCAN-USB,3=PCAN-PCI"): the hardware present, handle and
 *       name (default: "1=SimCAN-USB"); an empty text: none.
 *   inject(message): every client connected to a net receives the frame now,
 *       as if from the bus, its length field as given (up to 255). */
typedef int32_t (*QomaSimCanApi2FailFn)(const char* function, uint32_t status, int32_t times);
typedef size_t (*QomaSimCanApi2CallLogFn)(char* buffer, size_t size);
typedef void (*QomaSimCanApi2ResetFn)(void);
typedef int32_t (*QomaSimCanApi2SetHardwareFn)(const char* list);
typedef int32_t (*QomaSimCanApi2InjectFn)(const CanApi2Msg* message);

/* libvcinpl.so
 *   set_devices("1=HW000042=Maker,2=HW000043=Maker"): VCI id, unique
 *       hardware id and manufacturer of each device present (default:
 *       "1=HW000001=QOMA Sim"); an empty text: none.
 *   inject(message): every active channel receives the frame now, its
 *       information word (and so its length field) as given. */
typedef int32_t (*QomaSimVcinplFailFn)(const char* function, int32_t status, int32_t times);
typedef size_t (*QomaSimVcinplCallLogFn)(char* buffer, size_t size);
typedef void (*QomaSimVcinplResetFn)(void);
typedef int32_t (*QomaSimVcinplSetDevicesFn)(const char* list);
typedef int32_t (*QomaSimVcinplInjectFn)(const VciCanMessage* message);

/* libDNC.so
 *   event(code, p1, p2, when): the library's thread raises the event: when 0
 *       now (the call returns once the callback has run, or after a second),
 *       when 1 just before the next response event (10) it raises.
 *   response_length(length): the next response record DNC_GetResponse fills
 *       carries this length field whatever its data (-1: off), e.g. 600.
 *   description(code, text): DNC_GetCipErrorDescription's text for the code
 *       (a text of 255 characters or more fills the buffer without a zero).
 *   response_timeout(ms): how long the master waits for the drive before it
 *       raises event 11 (default 1000 ms).
 *   is_started(): 1 while the master runs (between DNC_Start and DNC_Stop). */
typedef int32_t (*QomaSimDncFailFn)(const char* function, int32_t status, int32_t times);
typedef size_t (*QomaSimDncCallLogFn)(char* buffer, size_t size);
typedef void (*QomaSimDncResetFn)(void);
typedef int32_t (*QomaSimDncEventFn)(int32_t code, int32_t param1, int32_t param2, int32_t when);
typedef void (*QomaSimDncResponseLengthFn)(int32_t length);
typedef void (*QomaSimDncDescriptionFn)(int32_t code, const char* text);
typedef void (*QomaSimDncResponseTimeoutFn)(int32_t milliseconds);
typedef int32_t (*QomaSimDncIsStartedFn)(void);

/* libpcan_usb.so, libpcan_pci.so, libpcan_dng.so (one controller each)
 *   set_dongle(port, interrupt): where the dongle's controller answers
 *       (default 0x378, 7); CAN_Init at another port or interrupt finds no
 *       controller (0x0100).
 *   inject(message): the controller receives the frame now, as if from the
 *       bus (after CAN_Init only). */
typedef int32_t (*QomaSimPcanLightFailFn)(const char* function, uint32_t status, int32_t times);
typedef size_t (*QomaSimPcanLightCallLogFn)(char* buffer, size_t size);
typedef void (*QomaSimPcanLightResetFn)(void);
typedef void (*QomaSimPcanLightSetDongleFn)(uint32_t port, uint16_t interrupt);
typedef int32_t (*QomaSimPcanLightInjectFn)(const PcanLightMsg* message);

/* libdplib.so (one master card application at a time)
 *   set_cards("1,2"): the CP numbers present (default "1").
 *   set_mode(mode): the master mode another main application has set.
 *   cycle_wait(ms): how long a bus cycle waits for the slave (default 500 ms). */
typedef int32_t (*QomaSimDplibFailFn)(const char* function, int32_t status, int32_t times);
typedef size_t (*QomaSimDplibCallLogFn)(char* buffer, size_t size);
typedef void (*QomaSimDplibResetFn)(void);
typedef int32_t (*QomaSimDplibSetCardsFn)(const char* list);
typedef void (*QomaSimDplibSetModeFn)(uint8_t mode);
typedef void (*QomaSimDplibCycleWaitFn)(int32_t milliseconds);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif

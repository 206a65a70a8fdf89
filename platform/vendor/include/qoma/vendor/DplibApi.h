/* The PROFIBUS-DP master programming interface ("dplib", here libdplib.so)
 * as the program's own PROFIBUS-DP link calls it: every entry point takes the
 * one interface record by reference and returns a 16-bit result, 0 for
 * success. Written from what the link relies on; the record's bytes beyond
 * those named here, and values the link does not depend on, are our own
 * choice and marked so. */
#ifndef QOMA_VENDOR_DPLIBAPI_H
#define QOMA_VENDOR_DPLIBAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DPLIB_LIBRARY_NAME "dplib.dll"

/* The interface record, byte for byte as the link fills it. */
typedef struct dpn_interface {
    uint8_t board;       /* 0: the CP number; with access, the reference after dpn_init */
    uint8_t access;      /* 1: 0xA0 main application, 0x60 other application */
    uint8_t station;     /* 2: the slave's station address */
    uint8_t length;      /* 3: user-data bytes to transfer; received count after the call */
    uint8_t reserved[2]; /* 4-5 */
    uint8_t slv_state;   /* 6: the slave's state after the call */
    uint8_t sys_state;   /* 7: wanted master mode before dpn_set_mode; the mode in force after */
    uint8_t reserved2;   /* 8 */
    uint8_t user_data[256]; /* 9-264 */
} dpn_interface;

#define DPN_USER_DATA_SIZE 256
#define DPN_MAX_STATION 125

/* Access of dpn_init. */
#define DPN_ACCESS_MAIN 0xA0u
#define DPN_ACCESS_OTHER 0x60u

/* Master modes (sys_state). */
#define DPN_SYS_OFFLINE 0x00u
#define DPN_SYS_STOP 0x40u
#define DPN_SYS_CLEAR 0x80u
#define DPN_SYS_OPERATE 0xC0u

/* Slave states (slv_state): 2 data exchange, 3 data exchange with a new
 * diagnosis; the others our choice. */
#define DPN_SLV_NOT_ACTIVE 0u
#define DPN_SLV_NO_ANSWER 1u
#define DPN_SLV_DATA_EXCHANGE 2u
#define DPN_SLV_DATA_EXCHANGE_DIAG 3u

/* dpn_init's station table: user_data[station] = 2 gives the application
 * this slave; dpn_set_slv_state's user_data[0] = 0x80 activates it. */
#define DPN_STATION_ASSIGNED 2u
#define DPN_SLAVE_ACTIVATE 0x80u

/* Results. */
#define DPN_NO_ERROR 0u
#define DPN_ACCESS_ERROR 0x80u
#define DPN_LENGTH_ERROR 0x84u
#define DPN_MODE_ERROR 0x87u
#define DPN_OPEN_ERROR 0x89u
#define DPN_REFERENCE_ERROR 0x8Bu
#define DPN_SLV_STATE_ERROR 0x8Eu
#define DPN_STAT_NR_ERROR 0x8Fu
#define DPN_USER_DATA_ERROR 0x90u
#define DPN_WRONG_BOARD_ERROR 0x91u
#define DPN_SYS_STATE_ERROR 0x92u
#define DPN_GLB_CTRL_ERROR 0x93u

typedef uint16_t (*DpnFn)(dpn_interface* record);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif

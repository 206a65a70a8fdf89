/* The version block that the build stamps into each of our shared libraries
 * (ELF carries no version resource). It lies in its own section and starts
 * with a magic text, so a reader can find it by the section name and check it.
 * Usable from C (the stamped source) and C++ (the reader). */
#ifndef QOMA_VERSION_BLOCK_H
#define QOMA_VERSION_BLOCK_H

#include <stdint.h>

#define QOMA_VERSION_SECTION ".qoma_version"
/* 15 characters and the terminating zero fill the 16 bytes of the magic. */
#define QOMA_VERSION_MAGIC "QOMA-VERSION-01"
#define QOMA_VERSION_MAGIC_SIZE 16
/* Flags, as a version resource has them: only the bits of the mask count. */
#define QOMA_VERSION_FLAG_DEBUG 0x1u
#define QOMA_VERSION_FLAGS_MASK 0x3Fu

/* Each version word holds two 16-bit parts, the more significant one high:
 * 1.3.23.0 is ms 0x00010003, ls 0x00170000. Words in the byte order of the
 * machine the library is built for. */
struct QomaVersionBlock {
    char magic[QOMA_VERSION_MAGIC_SIZE];
    uint32_t fileVersionMs;
    uint32_t fileVersionLs;
    uint32_t productVersionMs;
    uint32_t productVersionLs;
    uint32_t flagsMask;
    uint32_t flags;
};

#endif

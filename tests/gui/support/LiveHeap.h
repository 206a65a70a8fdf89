#pragma once
// The bytes the process holds on its heap now, for tests that bound how much
// a long run adds: in a sanitizer build its allocator's count of live bytes,
// in a plain build glibc's bytes in use (every arena, mapped blocks too).
// Whatever the process's threads hold counts; a test takes it at a quiet
// moment of its own.

#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QOMA_LIVE_HEAP_FROM_SANITIZER 1
// The sanitizer runtime's own count (its allocator interface; g++ ships the
// runtime without that header).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace qoma::guitest {

inline std::int64_t liveHeapBytes()
{
#ifdef QOMA_LIVE_HEAP_FROM_SANITIZER
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

} // namespace qoma::guitest

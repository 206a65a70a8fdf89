/*
 * Gives Xerces its memory and holds on to freed blocks of a certain size range for reuse. The size
 * stored in front of each block lets deallocate, which gets only a pointer, decide whether to keep
 * it; allocate then looks for a kept block of the same size before asking the heap. The list of
 * kept blocks is shared by all threads and guarded by mutex_.
 */
#include "common/XmlDomMemory.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <new>

namespace corvane {

namespace {

// Each block starts with its size, so a freed one can be told by it; the
// header keeps what follows aligned for any type.
constexpr std::size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(std::size_t));

// With a header of 16 bytes, a block at 1000 is handed out as 1016; deallocate subtracts the same
// 16 to find the size again.
void* userPart(void* block)
{
    return static_cast<char*>(block) + kHeader;
}

bool isKept(std::size_t size)
{
    return size >= XmlDomMemory::kKeptFrom && size <= XmlDomMemory::kKeptUpTo;
}

} // namespace

XmlDomMemory& XmlDomMemory::instance()
{
    // Never deleted, so objects destroyed at exit can still give their memory back.
    static XmlDomMemory* const memory = new XmlDomMemory;
    return *memory;
}

XmlDomMemory::~XmlDomMemory()
{
    for (const Kept& kept : kept_) {
        ASAN_UNPOISON_MEMORY_REGION(userPart(kept.block), kept.size);
        ::operator delete(kept.block);
    }
}

xercesc::MemoryManager* XmlDomMemory::getExceptionMemoryManager()
{
    return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* XmlDomMemory::allocate(XMLSize_t size)
{
    if (isKept(size)) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            // Only an exact match is reused, so the size already in the header stays right.
            if (it->size != size) continue;
            void* block = it->block;
            kept_.erase(it);
            // A kept block is out of bounds for the sanitizer until reused.
            ASAN_UNPOISON_MEMORY_REGION(userPart(block), size);
            return userPart(block);
        }
    }
    void* block = nullptr;
    try {
        block = ::operator new(kHeader + size);
    } catch (const std::bad_alloc&) {
        // Xerces code expects its own exception type here, not std::bad_alloc.
        throw xercesc::OutOfMemoryException();
    }
    *static_cast<std::size_t*>(block) = size;
    return userPart(block);
}

void XmlDomMemory::deallocate(void* p)
{
    if (!p) return;
    void* block = static_cast<char*>(p) - kHeader;
    const std::size_t size = *static_cast<std::size_t*>(block);
    if (isKept(size)) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Once kMaxKept blocks are held, further ones go back to the heap, which bounds the memory
        // held idle.
        if (kept_.size() < kMaxKept) {
            ASAN_POISON_MEMORY_REGION(p, size);
            kept_.push_back({size, block});
            return;
        }
    }
    ::operator delete(block);
}

std::size_t XmlDomMemory::keptBlocks()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return kept_.size();
}

} // namespace corvane

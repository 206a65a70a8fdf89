#pragma once
// The memory of the library's parsers and of the documents they build. Each
// parse reads its document through a reader whose buffers make one block of
// some 160 KB; allocated and freed anew for every document (twice, with the
// survey) such a block goes to the system and back each time. Blocks of that
// order are kept for the next parse instead, a few at most; every other
// request goes straight to the heap.
//
// Safe to use from several threads at once.

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>
#include <mutex>
#include <vector>

namespace corvane {

class XmlDomMemory : public xercesc::MemoryManager {
public:
    // Blocks of sizes in [kKeptFrom, kKeptUpTo] are kept when freed, at most
    // kMaxKept of them: larger ones are rare and would hold much memory.
    static constexpr std::size_t kKeptFrom = 128 * 1024;
    static constexpr std::size_t kKeptUpTo = 512 * 1024;
    static constexpr std::size_t kMaxKept = 4;

    // The one the parsers use. Never destroyed: documents made with it may be
    // released as late as the process's static destructors.
    static XmlDomMemory& instance();

    XmlDomMemory() = default;
    ~XmlDomMemory() override;
    XmlDomMemory(const XmlDomMemory&) = delete;
    XmlDomMemory& operator=(const XmlDomMemory&) = delete;

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    // Throws the library's OutOfMemoryException when the heap has no room.
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

    // Blocks kept now.
    std::size_t keptBlocks();

private:
    struct Kept {
        std::size_t size;
        void* block; // as from the heap, header included
    };
    std::mutex mutex_;
    std::vector<Kept> kept_;
};

} // namespace corvane

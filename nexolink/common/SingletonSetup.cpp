#include "common/SingletonSetup.h"

#include "common/Dbg.h"
#include "common/DebugManager.h"
#include "common/ErrorHandler.h"

#include <atomic>
#include <mutex>

namespace corvane::detail {

void completeSingletonSetUp()
{
    static std::atomic<bool> ready{false};
    if (ready.load(std::memory_order_acquire)) return;
    // Never destroyed: objects destroyed at exit may still trace.
    static auto* const mutex = new std::recursive_mutex();
    std::lock_guard<std::recursive_mutex> lock(*mutex);
    static bool started = false; // guarded by the lock; true also while re-entered
    if (started) return;
    started = true;
    DebugManager::getInstance();                         // output list ready before anything traces
    ErrorHandler& handler = ErrorHandler::getInstance(); // registry ready
    Dbg(TraceDebug, "ErrorHandler.cpp", "Constructor");
    handler.registerErrorCode(DebugManager::kWriteFailed & 0xFFFF);
    handler.registerErrorCode(DebugManager::kOpenFailed & 0xFFFF);
    ready.store(true, std::memory_order_release);
}

} // namespace corvane::detail

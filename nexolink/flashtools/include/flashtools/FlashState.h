#pragma once
// The major steps of a flash (flash states, set by the flash protocol in this
// order) and the end states of a whole run.

#include <cstdint>

namespace Nexolink {

namespace FlashState {
enum : int32_t {
    NO_FLASH = 0,
    STARTING = 1,
    PREPAIRED = 2,
    REQUESTED = 3,
    APIPREPAIRED = 4,
    APISENDING = 5,
    APISEND = 6,
    APIFINISHED = 7,
    ERASESECTIONCOMMANDSEND = 8,
    ERASINGSECTIONS = 9,
    ERASEDALLSECTIONS = 10,
    FLASHDATASENDING = 11,
    FLASHDATASEND = 12,
    FINISHED = 13,
};
inline constexpr int32_t kLast = FINISHED;
} // namespace FlashState

namespace FlashEndState {
enum : int32_t {
    NOTSTARTED = 0,              // initial, and again after the reset at a new start
    RUNNING = 1,                 // the worker runs the flash sequence
    FINISHED_SUCCESSFULL = 2,    // the flash sequence succeeded
    USER_CANCEL_IN_PROGRESS = 3, // a cancel was asked for and the run has not ended
    USER_STOPPED = 4,            // the run ended without success after a cancel
    STOPPED = 5,                 // the run ended without success, no cancel
};
inline constexpr int32_t kLast = STOPPED;

// A run has ended in it; it is followed only by a new start.
inline constexpr bool isFinal(int32_t endState)
{
    return endState == FINISHED_SUCCESSFULL || endState == USER_STOPPED || endState == STOPPED;
}
} // namespace FlashEndState

} // namespace Nexolink

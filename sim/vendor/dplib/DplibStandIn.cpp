// Stand-in for the PROFIBUS-DP master programming interface: one master card
// application at a time on simulated cards, its slave reached over the
// simulated drive's bus socket. Each data call is one bus cycle: the outputs
// go to the slave and the call waits (bounded) for its inputs; a slave that
// does not answer leaves data exchange.
#include "BusLink.h"
#include "HookLists.h"
#include "LibraryState.h"
#include "StandInExport.h"
#include "TestHooks.h"
#include "qoma/simvendor/StandInHooks.h"
#include "qoma/vendor/DplibApi.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>

namespace {

using qoma::simvendor::BusLink;
using qoma::simvendor::format;
using qoma::simvendor::listItems;
namespace wire = qoma::sim::wire;

constexpr std::uint8_t kReferenceMark = 0x5A; // our choice: the second reference byte
constexpr int kDefaultCycleWaitMs = 500;
// Station numbers from 0 to DPN_MAX_STATION index the per-station arrays directly, hence the extra
// element. dpn_init also demands exactly this value as the record's length.
constexpr std::size_t kStations = DPN_MAX_STATION + 1;
// dpn_out_slv and dpn_in_slv accept only this length, so their copies between user_data and a
// telegram always move a whole telegram.
constexpr std::uint8_t kIoLength = static_cast<std::uint8_t>(wire::kDpTelegram);
constexpr std::uint8_t kBusParameters[] = {0x06, 0x01, 0x00, 0x64, 0x00, 0x0B, 0x00, 0x3C,
                                           0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00};

// One mutex guards all of this except `hooks`, which the entry points use without holding it. A
// data call sends its request, then waits on `answered` until the link's reader thread has stored
// a matching answer in `lastCycle` or `lastDiagnosis`.
struct State {
    std::mutex mutex;
    std::condition_variable answered;
    std::set<int> cards{1};
    bool loggedOn = false;
    std::uint8_t board = 0;
    // The access kind given to dpn_init is kept here because the caller's record loses it:
    // dpn_init overwrites that field with the reference mark.
    std::uint8_t access = 0;
    bool stations[kStations] = {};
    bool active[kStations] = {};
    std::uint8_t mode = DPN_SYS_OFFLINE;
    std::unique_ptr<BusLink> link;
    // Incremented for each request and compared with the number in the answer. It wraps from 65535
    // to 0, which does no harm because only equality is tested.
    std::uint16_t cycle = 0;
    std::optional<wire::DpExchangeAnswer> lastCycle;
    std::optional<wire::DpDiagnosisAnswer> lastDiagnosis;
    // Outputs and inputs outlast a log-off; only qomasim_dplib_reset zeroes them.
    wire::DpTelegram outputs[kStations] = {};
    wire::DpTelegram inputs[kStations] = {};
    std::uint8_t slaveState[kStations] = {};
    std::chrono::milliseconds cycleWait{kDefaultCycleWaitMs};
    qoma::simvendor::TestHooks hooks;

    ~State() { logOff(); }

    // Takes the lock itself, so a caller must not hold it. Afterwards checkReference refuses every
    // record until the next dpn_init.
    void logOff()
    {
        std::unique_ptr<BusLink> old;
        std::lock_guard lock(mutex);
        old = std::move(link);
        // Has to come before `loggedOn` is cleared. Only a main application takes the master
        // offline when it leaves; for the other access kind the mode belongs to someone else and
        // stays as it is.
        if (loggedOn && access == DPN_ACCESS_MAIN) mode = DPN_SYS_OFFLINE;
        loggedOn = false;
        std::fill(std::begin(stations), std::end(stations), false);
        std::fill(std::begin(active), std::end(active), false);
        std::fill(std::begin(slaveState), std::end(slaveState), DPN_SLV_NOT_ACTIVE);
        lastCycle.reset();
        lastDiagnosis.reset();
        // The reader is joined when `old` goes, after the lock is released:
        // declared first, destroyed last.
    }
};

State& state()
{
    return qoma::simvendor::libraryState<State>();
}

using Status = std::uint16_t;

// Runs on the link's reader thread. It stores the newest answer of either kind, replacing an older
// one, and drops other messages. Whether the answer belongs to the current request is decided by
// the waiting call, not here.
void onBusMessage(const wire::Bytes& bytes)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (auto cycle = wire::decodeDpExchangeAnswer(bytes))
        s.lastCycle = *cycle;
    else if (auto diagnosis = wire::decodeDpDiagnosisAnswer(bytes))
        s.lastDiagnosis = *diagnosis;
    else
        return;
    // Data cycles and diagnosis requests wait on the same condition, so all waiters are woken and
    // each tests its own predicate again.
    s.answered.notify_all();
}

// The checks every call after dpn_init makes. Caller holds the lock.
Status checkReference(const State& s, const dpn_interface& record)
{
    // A record counts as a valid reference only while an application is logged on, and only if it
    // names the same board and carries the mark dpn_init wrote. A record the caller builds afresh
    // needs both fields copied from the initialised one.
    if (!s.loggedOn || record.board != s.board || record.access != kReferenceMark) return DPN_REFERENCE_ERROR;
    return DPN_NO_ERROR;
}

// The callers treat any nonzero status as a failure, so this pattern depends on DPN_NO_ERROR being
// 0.
Status checkStation(const State& s, const dpn_interface& record)
{
    if (const Status status = checkReference(s, record)) return status;
    // The range test comes first because the station number is then used as an array index.
    if (record.station >= kStations || !s.stations[record.station]) return DPN_STAT_NR_ERROR;
    return DPN_NO_ERROR;
}

// Only in these two modes does runCycle send telegrams to the slave. They differ in the outputs:
// clear sends zeros, operate sends the stored values.
bool exchanging(const State& s)
{
    return s.mode == DPN_SYS_CLEAR || s.mode == DPN_SYS_OPERATE;
}

// One bus cycle with the station: its outputs out (zeros unless the master
// operates), its inputs back. Caller holds the lock through `lock`.
void runCycle(State& s, std::unique_lock<std::mutex>& lock, std::uint8_t station)
{
    // A station that is not activated gets no telegram. Its stored inputs stay as they were, and
    // the call returns without waiting.
    if (!s.active[station]) {
        s.slaveState[station] = DPN_SLV_NOT_ACTIVE;
        return;
    }
    if (!exchanging(s) || !s.link) {
        s.slaveState[station] = DPN_SLV_NO_ANSWER;
        return;
    }
    wire::DpExchange request;
    request.station = station;
    request.cycle = ++s.cycle;
    if (s.mode == DPN_SYS_OPERATE) request.output = s.outputs[station];
    // An earlier answer is dropped before sending. The lock is held from here until the wait
    // releases it, so the reader thread cannot store the new answer, or signal it, before this
    // call is waiting.
    s.lastCycle.reset();
    s.link->send(wire::encode(request));
    // The wait releases the lock, so other calls can run meanwhile. Station and cycle number must
    // both match: if cycle 7 timed out and its answer arrives while cycle 8 waits, the predicate
    // stays false and the wait goes on for the rest of its time.
    const bool answered = s.answered.wait_for(lock, s.cycleWait, [&] {
        return s.lastCycle && s.lastCycle->station == station && s.lastCycle->cycle == request.cycle;
    });
    // On a time-out the previous inputs are kept, so the caller must look at slv_state to tell old
    // data from new.
    if (!answered) {
        s.slaveState[station] = DPN_SLV_NO_ANSWER;
        return;
    }
    s.inputs[station] = s.lastCycle->input;
    s.slaveState[station] = s.lastCycle->newDiagnosis ? DPN_SLV_DATA_EXCHANGE_DIAG : DPN_SLV_DATA_EXCHANGE;
}

// Called first in each dpn_ entry point, so the log shows the record as the caller passed it,
// including calls that are then refused or made to fail.
void logCall(const char* name, const dpn_interface* record)
{
    if (!record) {
        state().hooks.log(format("%s(null)", name));
        return;
    }
    const std::string line = format("%s(%u,0x%02X,%u,%u,%u,0x%02X)", name, record->board, record->access,
                                    record->station, record->length, record->slv_state, record->sys_state);
    // The input read is what a waiting channel polls without a pause.
    if (std::string(name) == "dpn_in_slv")
        state().hooks.logPoll(line);
    else
        state().hooks.log(line);
}

} // namespace

// Checks no reference and accepts a null record, so it also succeeds when nobody is logged on.
EXPORT uint16_t dpn_reset(dpn_interface* record)
{
    logCall("dpn_reset", record);
    FAIL_IF_ASKED("dpn_reset");
    state().logOff();
    return DPN_NO_ERROR;
}

// The board, access kind, free master, length and station table are checked in that order, all
// before the link is made. A refused call therefore leaves the state and the record unchanged.
EXPORT uint16_t dpn_init(dpn_interface* record)
{
    logCall("dpn_init", record);
    FAIL_IF_ASKED("dpn_init");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (!s.cards.count(record->board)) return DPN_WRONG_BOARD_ERROR;
        if (record->access != DPN_ACCESS_MAIN && record->access != DPN_ACCESS_OTHER) return DPN_ACCESS_ERROR;
        if (s.loggedOn) return DPN_OPEN_ERROR;
        // user_data holds one byte for each station, either 0 or DPN_STATION_ASSIGNED, so the
        // length must cover the whole table exactly.
        if (record->length != kStations) return DPN_LENGTH_ERROR;
        for (std::size_t i = 0; i < kStations; ++i)
            if (record->user_data[i] != 0 && record->user_data[i] != DPN_STATION_ASSIGNED) return DPN_USER_DATA_ERROR;
    }
    // Made outside the lock: its reader thread takes the lock to deliver.
    auto link = std::make_unique<BusLink>(onBusMessage);
    std::lock_guard lock(s.mutex);
    s.link = std::move(link);
    s.loggedOn = true;
    s.board = record->board;
    // Must be read before the record's access field is overwritten with the mark below.
    s.access = record->access;
    for (std::size_t i = 0; i < kStations; ++i) s.stations[i] = record->user_data[i] == DPN_STATION_ASSIGNED;
    record->access = kReferenceMark;
    return DPN_NO_ERROR;
}

// Only the application logged on with main access may change the mode. An unknown mode value is
// refused and the current mode stays.
EXPORT uint16_t dpn_set_mode(dpn_interface* record)
{
    logCall("dpn_set_mode", record);
    FAIL_IF_ASKED("dpn_set_mode");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (const Status status = checkReference(s, *record)) return status;
    if (s.access != DPN_ACCESS_MAIN) return DPN_ACCESS_ERROR;
    const std::uint8_t wanted = record->sys_state;
    if (wanted != DPN_SYS_OFFLINE && wanted != DPN_SYS_STOP && wanted != DPN_SYS_CLEAR && wanted != DPN_SYS_OPERATE)
        return DPN_SYS_STATE_ERROR;
    s.mode = wanted;
    record->sys_state = s.mode;
    return DPN_NO_ERROR;
}

// Checks the reference, the station and the two-byte length, then reports the master mode. The
// command bytes are not read and nothing is sent to the slave.
EXPORT uint16_t dpn_global_ctrl(dpn_interface* record)
{
    logCall("dpn_global_ctrl", record);
    FAIL_IF_ASKED("dpn_global_ctrl");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (const Status status = checkStation(s, *record)) return status;
    if (record->length != 2) return DPN_LENGTH_ERROR;
    record->sys_state = s.mode;
    return DPN_NO_ERROR;
}

EXPORT uint16_t dpn_set_slv_state(dpn_interface* record)
{
    logCall("dpn_set_slv_state", record);
    FAIL_IF_ASKED("dpn_set_slv_state");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (const Status status = checkStation(s, *record)) return status;
    if (record->length != 1) return DPN_LENGTH_ERROR;
    if (record->user_data[0] != DPN_SLAVE_ACTIVATE && record->user_data[0] != 0) return DPN_SLV_STATE_ERROR;
    // Only the flag changes here. The slave state returned below is the one left by the last
    // cycle; the next runCycle for the station brings it up to date.
    s.active[record->station] = record->user_data[0] == DPN_SLAVE_ACTIVATE;
    record->slv_state = s.slaveState[record->station];
    record->sys_state = s.mode;
    return DPN_NO_ERROR;
}

EXPORT uint16_t dpn_read_bus_par(dpn_interface* record)
{
    logCall("dpn_read_bus_par", record);
    FAIL_IF_ASKED("dpn_read_bus_par");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (const Status status = checkReference(s, *record)) return status;
    // On entry length is the room in user_data, on return the number of bytes written. With a
    // length of 32 the call copies 16 bytes and sets 16; with 15 it is refused.
    if (record->length < sizeof kBusParameters) return DPN_LENGTH_ERROR;
    std::memcpy(record->user_data, kBusParameters, sizeof kBusParameters);
    record->length = sizeof kBusParameters;
    record->sys_state = s.mode;
    return DPN_NO_ERROR;
}

// Asks the slave for its diagnosis, then runs a normal data cycle to refresh the slave state. Both
// steps can wait the full time, so a silent slave may hold the call for about 1000 ms at the
// default of 500 ms.
EXPORT uint16_t dpn_slv_diag(dpn_interface* record)
{
    logCall("dpn_slv_diag", record);
    FAIL_IF_ASKED("dpn_slv_diag");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    std::unique_lock lock(s.mutex);
    if (const Status status = checkStation(s, *record)) return status;
    const std::uint8_t station = record->station;
    // The room must be saved before length is set to 0, which is what the caller sees if no
    // diagnosis arrives. The status is DPN_NO_ERROR in that case too.
    const std::size_t room = record->length;
    record->length = 0;
    if (s.link) {
        s.lastDiagnosis.reset();
        s.link->send(wire::encodeDpDiagnosisRequest(station));
        if (s.answered.wait_for(lock, s.cycleWait,
                                [&] { return s.lastDiagnosis && s.lastDiagnosis->station == station; })) {
            // A longer diagnosis is cut to the caller's room: with room for 6 bytes and an answer
            // of 10, the first 6 are copied and length becomes 6.
            const std::size_t n = std::min(room, s.lastDiagnosis->data.size());
            std::copy(s.lastDiagnosis->data.begin(), s.lastDiagnosis->data.begin() + static_cast<std::ptrdiff_t>(n),
                      record->user_data);
            record->length = static_cast<std::uint8_t>(n);
        }
    }
    runCycle(s, lock, station);
    record->slv_state = s.slaveState[station];
    record->sys_state = s.mode;
    return DPN_NO_ERROR;
}

EXPORT uint16_t dpn_out_slv(dpn_interface* record)
{
    logCall("dpn_out_slv", record);
    FAIL_IF_ASKED("dpn_out_slv");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    std::unique_lock lock(s.mutex);
    if (const Status status = checkStation(s, *record)) return status;
    if (record->length != kIoLength) return DPN_LENGTH_ERROR;
    // The outputs are stored whatever the mode or activation, so values written in clear mode go
    // out with the first cycle after the change to operate.
    std::copy(record->user_data, record->user_data + kIoLength, s.outputs[record->station].begin());
    runCycle(s, lock, record->station);
    record->slv_state = s.slaveState[record->station];
    record->sys_state = s.mode;
    return DPN_NO_ERROR;
}

// Reading inputs costs a full bus cycle, which also sends the station's stored outputs again.
EXPORT uint16_t dpn_in_slv(dpn_interface* record)
{
    logCall("dpn_in_slv", record);
    FAIL_IF_ASKED("dpn_in_slv");
    if (!record) return DPN_REFERENCE_ERROR;
    auto& s = state();
    std::unique_lock lock(s.mutex);
    if (const Status status = checkStation(s, *record)) return status;
    if (record->length != kIoLength) return DPN_LENGTH_ERROR;
    runCycle(s, lock, record->station);
    // Copied even when the cycle got no answer; the record then holds the last inputs received.
    std::copy(s.inputs[record->station].begin(), s.inputs[record->station].end(), record->user_data);
    record->slv_state = s.slaveState[record->station];
    record->sys_state = s.mode;
    return DPN_NO_ERROR;
}

// Test hooks (see StandInHooks.h).

EXPORT int32_t qomasim_dplib_fail(const char* function, int32_t status, int32_t times)
{
    return state().hooks.failHook(function, status, times);
}

EXPORT size_t qomasim_dplib_call_log(char* buffer, size_t size)
{
    return state().hooks.takeLog(buffer, size);
}

// logOff takes the mutex itself and the mutex is not recursive, so it must run before the lock is
// taken here.
EXPORT void qomasim_dplib_reset(void)
{
    auto& s = state();
    s.logOff();
    s.hooks.reset();
    std::lock_guard lock(s.mutex);
    s.cards = {1};
    s.mode = DPN_SYS_OFFLINE;
    s.cycleWait = std::chrono::milliseconds(kDefaultCycleWaitMs);
    for (auto& outputs : s.outputs) outputs.fill(0);
    for (auto& inputs : s.inputs) inputs.fill(0);
}

// The list is parsed into a local set first, so a number outside 0 to 255 returns -1 and leaves
// the present cards alone. Repeated numbers collapse into one.
EXPORT int32_t qomasim_dplib_set_cards(const char* list)
{
    if (!list) return -1;
    std::set<int> cards;
    for (const auto& item : listItems(list)) {
        const int card = std::atoi(item.c_str());
        if (card < 0 || card > 255) return -1;
        cards.insert(card);
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.cards = std::move(cards);
    return 0;
}

// Needs no logged-on application and takes the value unchecked, unlike dpn_set_mode.
EXPORT void qomasim_dplib_set_mode(uint8_t mode)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mode = mode;
}

EXPORT void qomasim_dplib_cycle_wait(int32_t milliseconds)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Negative times become 0. The wait then checks its predicate and gives up at once, so a cycle
    // counts as unanswered.
    s.cycleWait = std::chrono::milliseconds(std::max(0, milliseconds));
}

// Callers look these functions up by name with dlsym, which checks no types. The assertions stop
// the build if a signature drifts from the declared function type.
static_assert(std::is_same_v<decltype(&dpn_reset), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_init), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_set_mode), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_global_ctrl), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_set_slv_state), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_read_bus_par), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_slv_diag), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_out_slv), DpnFn>);
static_assert(std::is_same_v<decltype(&dpn_in_slv), DpnFn>);
static_assert(std::is_same_v<decltype(&qomasim_dplib_fail), QomaSimDplibFailFn>);
static_assert(std::is_same_v<decltype(&qomasim_dplib_call_log), QomaSimDplibCallLogFn>);
static_assert(std::is_same_v<decltype(&qomasim_dplib_reset), QomaSimDplibResetFn>);
static_assert(std::is_same_v<decltype(&qomasim_dplib_set_cards), QomaSimDplibSetCardsFn>);
static_assert(std::is_same_v<decltype(&qomasim_dplib_set_mode), QomaSimDplibSetModeFn>);
static_assert(std::is_same_v<decltype(&qomasim_dplib_cycle_wait), QomaSimDplibCycleWaitFn>);

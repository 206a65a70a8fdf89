#pragma once
// Transport tests load the stand-in vendor libraries from the program folder
// (the component's folder in an installation) and reach their test hooks
// through the same loaded library.

#include "hardware/can/CanKeys.h"
#include "hardware/GenericParameters.h"
#include "hardware/HardwareInterface.h"
#include "environment/ComponentFolders.h"
#include "sim/vendor/StandInLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace transporttest {

class ProgramFolderEnvironment : public testing::Environment {
public:
    void SetUp() override { Nexolink::setModuleDirectoryOverride(corvane::WString(QOMA_PROGRAM_DIR "/")); }
};

inline testing::Environment* const kEnvironment = testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The call log of a stand-in library (taking it clears it).
template <typename CallLogFn>
std::string takeCallLog(const qoma::test::StandInLibrary& library, const char* hook)
{
    const auto callLog = library.get<CallLogFn>(hook);
    std::string log(callLog(nullptr, 0) + 1, '\0');
    log.resize(callLog(log.data(), log.size()));
    return log;
}

// How long CAN tests wait for an answer: longer than a real bus needs, for a
// loaded test machine.
inline constexpr std::chrono::milliseconds kAnswerWait{2000};

// The first adapter a CAN transport lists, at the bit rate, with the answer
// wait a loaded test machine needs.
template <typename Transport>
std::shared_ptr<Transport> firstAdapter(Transport& prototype, int32_t kbit, std::chrono::milliseconds answerWait)
{
    std::vector<std::shared_ptr<Nexolink::HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    auto found = std::dynamic_pointer_cast<Transport>(list.at(0));
    found->setBaudrate(kbit);
    found->setAnswerTimeout(answerWait);
    return found;
}

// A CAN request: the identifier, the answer's identifier when given, the data.
template <typename Transport>
Nexolink::GenericParameters canRequest(uint32_t id, std::vector<uint8_t> data, int32_t answerId = -1)
{
    Nexolink::GenericParameters bag;
    bag.setInt(Nexolink::CanKeys::kId, static_cast<int32_t>(id));
    if (answerId >= 0) bag.setInt(Nexolink::CanKeys::kAnswerId, answerId);
    bag.setData(std::move(data));
    return bag;
}

// The fixture both CAN transport tests share: the stand-in library with its
// test hooks reset around each test, the simulated drive on the bus, and a
// prototype of the transport. Hooks names the library and its hook functions:
// kLibrary, kReset, kCallLog, kFail and the types ResetFn, CallLogFn, FailFn,
// Status.
template <typename Transport, typename Hooks>
class CanTransportFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hooks.loaded());
        resetHooks();
    }
    void TearDown() override { resetHooks(); }

    void resetHooks() { hooks.template get<typename Hooks::ResetFn>(Hooks::kReset)(); }
    std::string callLog() { return takeCallLog<typename Hooks::CallLogFn>(hooks, Hooks::kCallLog); }
    void fail(const char* function, typename Hooks::Status status, int32_t times = 1)
    {
        hooks.template get<typename Hooks::FailFn>(Hooks::kFail)(function, status, times);
    }
    // The first adapter at the bit rate, with a wait a loaded machine allows.
    std::shared_ptr<Transport> adapter(int32_t kbit) { return firstAdapter(prototype, kbit, kAnswerWait); }
    static Nexolink::GenericParameters request(uint32_t id, std::vector<uint8_t> data, int32_t answerId = -1)
    {
        return canRequest<Transport>(id, std::move(data), answerId);
    }

    qoma::test::SimulatedBus bus;
    qoma::test::StandInLibrary hooks{Hooks::kLibrary};
    Transport prototype;
};

// True when the text holds the line.
inline bool hasLine(const std::string& log, const std::string& line)
{
    return ("\n" + log).find("\n" + line + "\n") != std::string::npos;
}

// True when a line starts with the prefix and ends with the suffix (for
// calls whose handle the library chose).
inline bool hasCall(const std::string& log, const std::string& prefix, const std::string& suffix)
{
    std::size_t from = 0;
    while (from < log.size()) {
        const auto end = log.find('\n', from);
        const std::string line = log.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (line.size() >= prefix.size() + suffix.size() && line.compare(0, prefix.size(), prefix) == 0 &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return false;
}

} // namespace transporttest

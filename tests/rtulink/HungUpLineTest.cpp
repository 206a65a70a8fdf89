// The drive's end of the line closed in the middle of an exchange, as when
// its program is killed or the adapter pulled: a line that is gone reports
// input on every look and gives none. Each export ends at once with the
// receive text and EIO, every later one with the send text and EIO before it
// writes, and none looks at the line more than a few times.
#include "SimDriveFixture.h"

#include "fixtures/RowNames.h"
#include "fixtures/rtu/LineLooks.h"
#include "qoma/sim/FaultSwitches.h"

#include <cerrno>
#include <functional>
#include <string>
#include <thread>

namespace rtutest {
namespace {

const std::string kReceiveLost = "ERRDLL:Error while receiving data.  " + std::to_string(EIO);
const std::string kSendLost = "ERRDLL:Error while sending data.  " + std::to_string(EIO);
// The wait for the reply (and for a late one before the next request): the
// looks one exchange takes on a line that is gone, and a few to spare.
constexpr std::uint64_t kMostLooks = 4;

struct Transaction {
    const char* name;
    std::function<std::string()> run;
};
using qoma::test::PrintTo;

std::string readObject()
{
    std::uint32_t value = 0;
    std::uint16_t diagnostic = 0;
    return textOf(mbReadObj(kSlave, reg(40, 1), 2, &value, &diagnostic));
}

std::string writeObject()
{
    const std::uint32_t value = 5;
    std::uint16_t diagnostic = 0;
    return textOf(mbWriteObj(kSlave, reg(40, 1), 2, &value, &diagnostic));
}

std::string direct(const char* request)
{
    char reply[600] = {};
    return textOf(mbDirect(request, reply, sizeof reply, 1));
}

const Transaction kTransactions[] = {
    {"ReadObject", readObject},
    {"WriteObject", writeObject},
    {"DirectOfFunction3", [] { return direct("010328020002"); }},
    // Read as whatever comes until the line falls silent.
    {"DirectOfFunction43", [] { return direct("012B0E0100"); }},
};

class HungUpLineTest : public SimDriveTest, public testing::WithParamInterface<Transaction> {
protected:
    // Kills the drive once the library waits for the reply to the request it wrote.
    void killDriveWhileWaitingForTheReply(const qoma::testing::LineLooks& looks)
    {
        killer_ = std::thread([this, &looks] {
            // The request went out: the library waits for its reply.
            while (looks.count() < 1) std::this_thread::yield();
            rtu_.reset();
        });
    }
    void TearDown() override
    {
        if (killer_.joinable()) killer_.join();
        SimDriveTest::TearDown();
    }

    std::thread killer_;
};

TEST_P(HungUpLineTest, EndsTheExchangeAtOnceAndEveryOneAfterIt)
{
    const Transaction& transaction = GetParam();
    qoma::sim::FaultSwitches silent;
    silent.noAnswer = true;
    drive_.setFaults(silent);
    qoma::testing::LineLooks looks(rtu_->devicePath());
    killDriveWhileWaitingForTheReply(looks);
    EXPECT_EQ(transaction.run(), kReceiveLost);
    killer_.join();
    EXPECT_LE(looks.count(), kMostLooks);
    for (const Transaction& next : kTransactions) {
        SCOPED_TRACE(next.name);
        looks.restart();
        EXPECT_EQ(next.run(), kSendLost);
        EXPECT_LE(looks.count(), kMostLooks) << "looked at a line that was gone until the give-up";
    }
}

INSTANTIATE_TEST_SUITE_P(Transactions, HungUpLineTest, testing::ValuesIn(kTransactions), qoma::test::RowName{});

// A guard running when the drive goes: its stop writes nothing to a line
// that is gone and ends at once.
TEST_F(SimDriveTest, AGuardStoppedAfterTheDriveWentEndsAtOnce)
{
    std::uint16_t diagnostic = 0;
    // Polls every 30 s: the loss is found by the stop, not by the guard.
    ASSERT_EQ(textOf(mbGuardStart(kSlave, reg(22, 6), 60000, &diagnostic)), "");
    qoma::testing::LineLooks looks(rtu_->devicePath());
    rtu_.reset();
    looks.restart();
    EXPECT_EQ(textOf(mbGuardStop()), kSendLost);
    EXPECT_LE(looks.count(), kMostLooks);
}

} // namespace
} // namespace rtutest

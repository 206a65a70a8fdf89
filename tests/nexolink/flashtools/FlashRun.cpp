/*
 * Builds a firmware and a flash API as real files, flashes them into a simulated drive and
 * compares what the drive holds with what the files said. The constructor makes and loads the
 * files, flash() joins a protocol to the process and waits for the end, and failsThenSucceeds()
 * calls it twice, with a fault and then without. Both runs share the process, the protocol and the
 * drive, so the second also shows that a failed flash leaves nothing behind that blocks the next.
 */
#include "FlashRun.h"
#include "ToolProcess.h"

#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashExceptionTranslator.h"
#include "flashtools/FlashState.h"

#include <gtest/gtest.h>

#include <random>

namespace Nexolink::testing {

// Both the reason and the state must match, so another kind of event published during that state
// does not stop the process.
void StopAtState::handleEvent(corvane::FlashProcessEvent& event)
{
    if (event.reason == corvane::FlashProcessEvent::FLASH_STATE_SET && event.state.getFlashState() == state_)
        process_.stop();
}

qoma::sim::FlashFaults exceptionOn(unsigned telegram)
{
    qoma::sim::FlashFaults faults;
    faults.exceptionOnTelegram = telegram;
    return faults;
}
qoma::sim::FlashFaults silentOn(unsigned telegram)
{
    qoma::sim::FlashFaults faults;
    faults.silenceOnTelegram = telegram;
    return faults;
}
qoma::sim::FlashFaults neverErased()
{
    qoma::sim::FlashFaults faults;
    faults.eraseNeverEnds = true;
    return faults;
}
qoma::sim::FlashFaults wrongTestWord()
{
    qoma::sim::FlashFaults faults;
    faults.wrongTestWord = true;
    return faults;
}

void setFlashFaults(qoma::sim::DriveCore& drive, const qoma::sim::FlashFaults& flash)
{
    // The set is built afresh, so its switches outside the flash group are handed over with their
    // default values.
    qoma::sim::FaultSwitches faults;
    faults.flash = flash;
    drive.setFaults(faults);
}

void PrintTo(const FaultRow& row, std::ostream* out)
{
    *out << row.name;
}
std::string faultRowName(const ::testing::TestParamInfo<FaultRow>& info)
{
    return info.param.name;
}

FlashRun::FlashRun()
{
    // The qualified name picks the dispatcher of flash errors. Attaching comes before any flash,
    // so the first error is recorded too.
    process->FlashExceptionEventDispatcher::attach(&exceptions);
    // A firmware of two binaries and a flash API of one, as srec_cat writes them.
    std::mt19937 random(7);
    const auto at = [&](const char* name) { return (folder_.path() / name).string(); };
    // All binaries draw from one generator with a fixed seed, so their bytes are the same in each
    // run as long as the order and sizes of the calls stay.
    const auto binary = [&](const char* name, std::size_t size) {
        std::string bytes(size, '\0');
        for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
        qoma::testing::writeText(at(name), bytes);
    };
    binary("a.bin", 3000);
    binary("b.bin", 602);
    binary("api.bin", 700);
    // The binaries cover bytes 0x1000 to 0x1BB7 and 0x8000 to 0x8259, which leaves a gap between
    // them. The width 2 makes srec_cat write word addresses: byte 0x1000 becomes address 0x800.
    srecCat({at("a.bin"), "-binary", "-offset", "0x1000", at("b.bin"), "-binary", "-offset", "0x8000", "-o",
             at("fw.srec"), "-motorola", "2"});
    srecCat({at("api.bin"), "-binary", "-offset", "0x200", "-o", at("api.srec"), "-motorola", "2"});
    firmware = FlashDataFactory::create(
        writeFlashFile(folder_, "image.fw", "#FAPI=X1\n" + qoma::testing::readBytes(at("fw.srec"))));
    api = FlashApiDataFactory::create(writeFlashFile(folder_, "X1.api", qoma::testing::readBytes(at("api.srec"))));
}

// The wait comes first because a running process could still publish to the listener, which is
// destroyed with this object.
FlashRun::~FlashRun()
{
    process->waitForEnd(kWait);
    process->FlashExceptionEventDispatcher::detach(&exceptions);
}

void FlashRun::srecCat(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "srec_cat");
    const auto result = runTool(arguments, folder_.path());
    // ASSERT leaves only the function it stands in and needs a void one, which a constructor is
    // not.
    ASSERT_TRUE(result.ended && result.exitCode == 0) << result.output;
}

int32_t FlashRun::flash(const std::shared_ptr<FlashProtocol>& protocol)
{
    protocol->setFlashProcess(process);
    process->startFlash(firmware, api, protocol);
    if (!process->waitForEnd(kWait)) {
        ADD_FAILURE() << "the flash did not end";
        process->stop(); // so that the owner does not wait for it again
    }
    return process->getFlashProcessState().getEndState();
}

qoma::sim::FlashTarget::Image FlashRun::imageOf(const SegmentList& segments)
{
    qoma::sim::FlashTarget::Image image;
    for (const SegmentData& segment : segments) {
        // A segment at word address 0x800 starts at byte 0x1000; the counter then runs on through
        // all its blocks, so they follow each other without a gap.
        uint32_t byte = segment.getAddress() * 2;
        for (const SegmentBlock& block : segment.getBlocks())
            for (int32_t k = 0; k < block.length; ++k) image[byte++] = block.data[static_cast<std::size_t>(k)];
    }
    return image;
}

} // namespace Nexolink::testing

namespace Nexolink::testing {

void FlashRun::failsThenSucceeds(const std::shared_ptr<FlashProtocol>& protocol, qoma::sim::DriveCore& drive,
                                 const FaultRow& row)
{
    setFlashFaults(drive, row.faults);
    // Bounds the wait for a drive that never ends its erase; the limit also holds for the second,
    // faultless flash.
    protocol->setEraseWaitLimit(std::chrono::milliseconds(300));
    EXPECT_EQ(flash(protocol), FlashEndState::STOPPED);
    EXPECT_EQ(exceptions.last.load(), row.number);
    EXPECT_EQ(exceptions.lastCode.load(),
              row.code.value_or(FlashExceptionTranslator::getInstance().getErrorCode(row.number)));
    // The count must be zero, so the drive handed in must not have finished a download before.
    EXPECT_EQ(drive.flashTarget().finishedDownloads(), 0u);
    setFlashFaults(drive, {});
    EXPECT_EQ(flash(protocol), FlashEndState::FINISHED_SUCCESSFULL);
    EXPECT_EQ(drive.flashTarget().firmwareImage(), imageOf(firmware->getSegments()));
}

} // namespace Nexolink::testing

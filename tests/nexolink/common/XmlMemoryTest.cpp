// The parsers' memory: which blocks are kept for the next parse, that a kept
// block comes back whole, and parses on several threads at once sharing it.

#include "nexolink/common/XmlTestFiles.h"

#include "common/XmlDom.h"
#include "common/XmlDomMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::pathText;
using testing::TempFolder;
using testing::writeText;
using testing::xmlFixture;

struct SizeCase {
    const char* name;
    std::size_t size;
    bool kept;
};

TEST(XmlMemory, KeepsOnlyReaderSizedBlocksAndGivesThemBackWhole)
{
    const SizeCase cases[] = {
        {"small", 64, false},
        {"just below", XmlDomMemory::kKeptFrom - 1, false},
        {"smallest kept", XmlDomMemory::kKeptFrom, true},
        {"a reader's", 164 * 1024 + 40, true},
        {"largest kept", XmlDomMemory::kKeptUpTo, true},
        {"just above", XmlDomMemory::kKeptUpTo + 1, false},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        XmlDomMemory memory;
        void* first = memory.allocate(c.size);
        std::memset(first, 0x5a, c.size);
        memory.deallocate(first);
        EXPECT_EQ(memory.keptBlocks(), c.kept ? 1u : 0u);
        if (!c.kept) continue;
        // The kept block serves the next request of its size, all of it
        // usable again (the sanitizer reports a write to a block still
        // marked as freed); one of another size gets a block of its own.
        void* again = memory.allocate(c.size);
        EXPECT_EQ(again, first);
        EXPECT_EQ(memory.keptBlocks(), 0u);
        std::memset(again, 0x33, c.size);
        void* other = memory.allocate(c.size - 1);
        EXPECT_NE(other, again);
        memory.deallocate(other);
        memory.deallocate(again);
    }
}

TEST(XmlMemory, KeepsAFewBlocksAtMost)
{
    XmlDomMemory memory;
    const std::size_t size = XmlDomMemory::kKeptFrom;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < XmlDomMemory::kMaxKept + 3; ++i) blocks.push_back(memory.allocate(size));
    for (void* block : blocks) memory.deallocate(block);
    EXPECT_EQ(memory.keptBlocks(), XmlDomMemory::kMaxKept);
}

// What a parse left: its result and report, and a value read from its tree.
struct Outcome {
    bool parsed = false;
    int32_t code = 0;
    std::string report;
    std::string value;

    bool operator==(const Outcome&) const = default;
};

Outcome parseOnce(const fs::path& file, const fs::path& schema, bool validate)
{
    XmlDom dom(pathText(file), pathText(schema));
    Outcome outcome;
    outcome.parsed = dom.parseFile(validate);
    outcome.code = dom.getLastErrorCode();
    outcome.report = dom.getLastErrorText().toUtf8();
    WString value;
    dom.readValue("Dictionary/Label", "id=0x7204", value);
    outcome.value = value.toUtf8();
    return outcome;
}

// Parses run on worker threads at once, and a document may be released on
// another thread than the one that read it: each parse gives what it gives
// alone, and no more blocks are kept than the bound.
TEST(XmlMemory, ParsesOnSeveralThreadsAtOnceGiveWhatEachGivesAlone)
{
    TempFolder folder;
    const fs::path schema = folder.path() / "ErrorDictionary.xsd";
    fs::copy_file(xmlFixture("ErrorDictionary.xsd"), schema);
    const fs::path good = folder.path() / "good.xml";
    const fs::path invalid = folder.path() / "invalid.xml";
    const fs::path broken = folder.path() / "broken.xml";
    fs::copy_file(xmlFixture("errors_first.xml"), good);
    fs::copy_file(xmlFixture("errors_invalid.xml"), invalid);
    writeText(broken, "<Dictionary><Label id='0x7204'>cut off");
    struct Job {
        fs::path file;
        bool validate;
    };
    const std::vector<Job> jobs = {{good, true}, {invalid, true}, {invalid, false}, {broken, false}};
    std::vector<Outcome> alone;
    for (const Job& job : jobs) alone.push_back(parseOnce(job.file, schema, job.validate));
    ASSERT_FALSE(alone[1].parsed);
    ASSERT_TRUE(alone[2].parsed);
    ASSERT_EQ(alone[2].value, "Read before the fault");
    ASSERT_EQ(alone[3].code, XmlDom::kFatalError);

    constexpr int kThreads = 4;
    constexpr int kRounds = 8;
    std::vector<std::vector<Outcome>> seen(kThreads);
    std::vector<std::unique_ptr<XmlDom>> handedOver(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const Job& job = jobs[static_cast<std::size_t>(t + round) % jobs.size()];
                seen[t].push_back(parseOnce(job.file, schema, job.validate));
            }
            // A parsed document left for the main thread to release.
            handedOver[t] = std::make_unique<XmlDom>(pathText(good), pathText(schema));
            handedOver[t]->parseFile(true);
        });
    }
    for (auto& thread : threads) thread.join();
    handedOver.clear();

    for (int t = 0; t < kThreads; ++t) {
        for (int round = 0; round < kRounds; ++round) {
            const std::size_t job = static_cast<std::size_t>(t + round) % jobs.size();
            EXPECT_EQ(seen[t][static_cast<std::size_t>(round)], alone[job]) << "thread " << t << " round " << round;
        }
    }
    EXPECT_LE(XmlDomMemory::instance().keptBlocks(), XmlDomMemory::kMaxKept);
}

} // namespace
} // namespace corvane

// Readers of error texts on other threads while dictionaries are replaced.

#include "nexolink/common/XmlTestFiles.h"

#include "common/ErrorHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using testing::xmlFixture;

TEST(ErrorDictionaryThreads, ReadersNeverMeetADictionaryBeingReplaced)
{
    ErrorHandler& handler = ErrorHandler::getInstance();
    const WString first = WString::fromUtf8(xmlFixture("errors_first.xml").string());
    const WString second = WString::fromUtf8(xmlFixture("errors_second.xml").string());
    const std::set<std::string> expected = {"First text", "Second text",
                                            "!! No value found in '" + first.toUtf8() + "' for 0x7202 !!",
                                            "!! No value found in '" + second.toUtf8() + "' for 0x7202 !!"};

    // Earlier cases of this program may have left another dictionary loaded.
    ASSERT_TRUE(handler.loadErrorFile(first));
    constexpr int kLoads = 20;
    std::atomic<bool> done{false};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                // Each registration looks the number up in the current dictionary.
                handler.registerErrorCode(0x7202);
                if (!expected.count(handler.getErrorText(0x7202).toUtf8())) ++unexpected;
                WString text;
                handler.lookupText(0x7203, text);
            }
        });
    }
    for (int i = 0; i < kLoads; ++i) EXPECT_TRUE(handler.loadErrorFile(i % 2 ? second : first));
    done = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

} // namespace
} // namespace corvane

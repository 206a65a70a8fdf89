// The error-code registry: placeholders, unknown numbers, re-registration,
// full codes against bare numbers and re-resolution after a dictionary.
// The handler lives for the whole process, so each test uses its own numbers
// and leaves no dictionary behind.
#include "FakeErrorDictionary.h"
#include "common/DebugManager.h"
#include "common/ErrorHandler.h"
#include "common/TraceLevel.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace corvane;
using corvane::testing::FakeErrorDictionary;

namespace {

// Clearing on both sides of a case matters because the handler outlives it: a dictionary still set
// would answer the registrations of the next case. Registered numbers and their stored texts are
// not undone by clearing, so a number used in two cases would carry its text from one to the
// other.
class ErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { clearDictionary(); }
    void TearDown() override { clearDictionary(); }
    static void clearDictionary()
    {
        handler().setDictionary(nullptr);
        handler().setDictionaryFileName(WString());
    }
    static ErrorHandler& handler() { return ErrorHandler::getInstance(); }
    static std::string text(int32_t code) { return handler().getErrorText(code).toNarrow(); }
    // Puts a dictionary and its name in place but refreshes nothing: numbers registered earlier
    // keep their texts until they are registered again or the case calls refreshPlaceholders. The
    // handler and the case share the returned object, so the case can read its lookup count or set
    // its onLookup hook while it is in use.
    static std::shared_ptr<FakeErrorDictionary> useDictionary(const char* fileName,
                                                              std::map<std::string, std::string> texts)
    {
        auto dictionary = std::make_shared<FakeErrorDictionary>(std::move(texts));
        handler().setDictionaryFileName(WString(fileName));
        handler().setDictionary(dictionary);
        return dictionary;
    }
};

} // namespace

TEST_F(ErrorHandlerTest, IdTextHasAtLeastFourLowerCaseDigits)
{
    // Four digits are a minimum and not a cut: 0x801 gains one zero, 0 becomes 0x0000, and 0xABCDE
    // keeps all five digits.
    struct Case {
        int32_t number;
        const char* id;
    } cases[] = {{0x801, "0x0801"}, {0xabc, "0x0abc"}, {0, "0x0000"}, {0xABCDE, "0xabcde"}, {0xFFFF, "0xffff"}};
    for (const auto& c : cases) EXPECT_EQ(ErrorHandler::idText(c.number).toNarrow(), c.id);
}

TEST_F(ErrorHandlerTest, WithoutDictionaryRegistrationStoresThePlaceholder)
{
    // The false return means that no text was found, yet the number is now known: its placeholder
    // is stored, with empty quotes where the file name would stand.
    EXPECT_FALSE(handler().registerErrorCode(0x0801));
    EXPECT_EQ(text(0x0801), "!! No value found in '' for 0x0801 !!");
    WString looked;
    // 0x0a0b was not registered in this case; lookupText still fills its output with the
    // placeholder when it returns false.
    EXPECT_FALSE(handler().lookupText(0x0a0b, looked));
    EXPECT_EQ(looked.toNarrow(), "!! No value found in '' for 0x0a0b !!");
}

TEST_F(ErrorHandlerTest, FullCodeAndBareNumberGiveTheSameText)
{
    useDictionary("/data/Nexo_Err.xml", {{"0x0a01", "Port busy"}});
    ASSERT_TRUE(handler().registerErrorCode(0x0a01));
    EXPECT_EQ(text(0x0a01), "Port busy");
    // Both codes have 0x0a01 in their low 16 bits and differ only above them, so the upper half
    // plays no part in finding the text. The casts are there because the unsigned values exceed
    // the positive range of int32_t.
    EXPECT_EQ(text(static_cast<int32_t>(0x80040a01u)), "Port busy");
    EXPECT_EQ(text(static_cast<int32_t>(0xFFFF0a01u)), "Port busy");
    // Compares two answers and not a fixed text, so it holds whatever is stored for 0x0801 at that
    // moment.
    EXPECT_EQ(text(0x80040801), text(0x0801));
}

TEST_F(ErrorHandlerTest, UnregisteredNumberIsUnknownEvenWhenTheDictionaryHasIt)
{
    auto dictionary = useDictionary("/data/Nexo_Err.xml", {{"0x0abc", "In the dictionary"}});
    // Reporting reads only what registration stored. A number that was not registered gets the
    // unknown text, which unlike the placeholder names no file, and for a full code shows the low
    // half: 0x80040fed gives 0x0fed.
    EXPECT_EQ(text(0x0abc), "!! Unknown Error 0x0abc !!");
    EXPECT_EQ(text(static_cast<int32_t>(0x80040fedu)), "!! Unknown Error 0x0fed !!");
    EXPECT_EQ(dictionary->lookups.load(), 0) << "reporting does not consult the dictionary";
}

TEST_F(ErrorHandlerTest, DictionaryTextIsTakenAtRegistration)
{
    useDictionary("/data/Nexo_Err.xml", {{"0x0b01", "Cannot write"}});
    EXPECT_TRUE(handler().registerErrorCode(0x0b01));
    EXPECT_EQ(text(0x0b01), "Cannot write");
    // A miss is stored too, with the file name in force at registration, so the text tells which
    // dictionary lacked the number.
    EXPECT_FALSE(handler().registerErrorCode(0x0b02));
    EXPECT_EQ(text(0x0b02), "!! No value found in '/data/Nexo_Err.xml' for 0x0b02 !!");
}

TEST_F(ErrorHandlerTest, UpperCaseIdsNeverMatch)
{
    useDictionary("/data/Upper.xml", {{"0x0A03", "Upper"}});
    // The number is turned into the id text 0x0a03 before the lookup, and the fake compares whole
    // strings, so the key 0x0A03 is not found.
    EXPECT_FALSE(handler().registerErrorCode(0x0a03));
    EXPECT_EQ(text(0x0a03), "!! No value found in '/data/Upper.xml' for 0x0a03 !!");
}

TEST_F(ErrorHandlerTest, RegisteringAgainLooksUpAgainAndKeepsTheNewerResult)
{
    useDictionary("/data/First.xml", {{"0x0c01", "First text"}});
    ASSERT_TRUE(handler().registerErrorCode(0x0c01));
    useDictionary("/data/Second.xml", {{"0x0c01", "Second text"}});
    EXPECT_TRUE(handler().registerErrorCode(0x0c01));
    EXPECT_EQ(text(0x0c01), "Second text");
    // Even a text already found gives way: with no dictionary set, registering again replaces
    // "Second text" by the placeholder.
    clearDictionary();
    EXPECT_FALSE(handler().registerErrorCode(0x0c01));
    EXPECT_EQ(text(0x0c01), "!! No value found in '' for 0x0c01 !!");
}

// Modules register their numbers each time one of their objects is made:
// while neither the dictionary nor its file name changes, that costs no
// lookup and gives the same answers; either change looks them up again.
TEST_F(ErrorHandlerTest, RegisteringAgainLooksUpOnlyAfterTheDictionaryOrItsNameChanged)
{
    auto first = useDictionary("/data/Same.xml", {{"0x0c11", "Found"}});
    ASSERT_TRUE(handler().registerErrorCode(0x0c11));
    ASSERT_FALSE(handler().registerErrorCode(0x0c12));
    // Counted from here, so the checks below measure only the repeated registrations. The miss for
    // 0x0c12 must be remembered just as the hit for 0x0c11 is, or each round would add a lookup.
    const int looked = first->lookups.load();
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(handler().registerErrorCode(0x0c11));
        EXPECT_FALSE(handler().registerErrorCode(0x0c12));
    }
    EXPECT_EQ(first->lookups.load(), looked);
    EXPECT_EQ(text(0x0c11), "Found");
    EXPECT_EQ(text(0x0c12), "!! No value found in '/data/Same.xml' for 0x0c12 !!");

    // Only the name changes: the placeholder names the new file.
    handler().setDictionaryFileName(WString("/data/Renamed.xml"));
    EXPECT_FALSE(handler().registerErrorCode(0x0c12));
    EXPECT_EQ(text(0x0c12), "!! No value found in '/data/Renamed.xml' for 0x0c12 !!");
    // The one extra lookup is for 0x0c12; 0x0c11 has not been registered again since the name
    // changed.
    EXPECT_EQ(first->lookups.load(), looked + 1);

    // Another dictionary under the same name: its texts count.
    auto second = useDictionary("/data/Renamed.xml", {{"0x0c11", "Found again"}, {"0x0c12", "Now found"}});
    EXPECT_TRUE(handler().registerErrorCode(0x0c11));
    EXPECT_TRUE(handler().registerErrorCode(0x0c12));
    EXPECT_EQ(text(0x0c11), "Found again");
    EXPECT_EQ(text(0x0c12), "Now found");
    // One lookup for each number: the new dictionary is asked although the file name is the same
    // as before.
    EXPECT_EQ(second->lookups.load(), 2);
}

// A number found again by refreshing the placeholders counts as resolved
// against that dictionary; one refreshed earlier against another does not.
TEST_F(ErrorHandlerTest, RefreshedNumbersAreResolvedAgainstTheirDictionary)
{
    ASSERT_FALSE(handler().registerErrorCode(0x0c21));
    auto dictionary = useDictionary("/data/Refresh.xml", {{"0x0c21", "Refreshed"}, {"0x0c22", "Later"}});
    handler().refreshPlaceholders();
    // The refresh may also have looked up placeholders left by earlier cases, so the count is
    // taken now and not assumed to be one.
    const int looked = dictionary->lookups.load();
    EXPECT_TRUE(handler().registerErrorCode(0x0c21));
    EXPECT_EQ(dictionary->lookups.load(), looked);
    EXPECT_EQ(text(0x0c21), "Refreshed");
    // A lookup that swaps the dictionary (re-entering on this thread) leaves
    // its number to be looked up again in the new one.
    auto swapped = std::make_shared<FakeErrorDictionary>(std::map<std::string, std::string>{{"0x0c22", "Swapped"}});
    // The hook runs inside the lookup, before the old dictionary searches its own texts. That
    // dictionary therefore still answers "Later" for 0x0c22, while the handler already holds the
    // new one. The next registration asks the new one and gets "Swapped". A handler that kept a
    // non-recursive lock during the lookup would block itself here.
    dictionary->onLookup = [&](const WString&) { handler().setDictionary(swapped); };
    EXPECT_TRUE(handler().registerErrorCode(0x0c22));
    dictionary->onLookup = nullptr;
    EXPECT_EQ(text(0x0c22), "Later");
    EXPECT_TRUE(handler().registerErrorCode(0x0c22));
    EXPECT_EQ(text(0x0c22), "Swapped");
}

TEST_F(ErrorHandlerTest, NewDictionaryReResolvesOnlyPlaceholders)
{
    // With no dictionary set, all three numbers start as placeholders, which is the only state a
    // refresh replaces.
    ASSERT_FALSE(handler().registerErrorCode(0x0d01));
    ASSERT_FALSE(handler().registerErrorCode(0x0d02));
    ASSERT_FALSE(handler().registerErrorCode(0x0d03));

    useDictionary("/data/First.xml", {{"0x0d01", "One"}, {"0x0d02", "Two"}});
    handler().refreshPlaceholders();
    EXPECT_EQ(text(0x0d01), "One");
    EXPECT_EQ(text(0x0d02), "Two");
    EXPECT_EQ(text(0x0d03), "!! No value found in '/data/First.xml' for 0x0d03 !!");

    // A second dictionary leaves texts already found and fills the rest.
    auto second = useDictionary("/data/Second.xml", {{"0x0d01", "Other one"}, {"0x0d03", "Three"}});
    handler().refreshPlaceholders();
    // The second dictionary has "Other one" for 0x0d01, but the refresh passes over it because
    // "One" is no longer a placeholder. Registering the number again would have taken the newer
    // text.
    EXPECT_EQ(text(0x0d01), "One");
    EXPECT_EQ(text(0x0d03), "Three");
    EXPECT_EQ(handler().getDictionaryFileName().toNarrow(), "/data/Second.xml");
}

TEST_F(ErrorHandlerTest, LookupMayRegisterNumbersWhileTheRegistryIsRefreshed)
{
    for (int32_t n = 0x0e00; n < 0x0e40; ++n) handler().registerErrorCode(n);
    auto dictionary = useDictionary("/data/Reentrant.xml", {{"0x0e05", "Five"}});
    // As an XML document does when it is made: it registers its numbers.
    int32_t next = 0x0f00;
    dictionary->onLookup = [&](const WString&) {
        // The bound ends the recursion: registering a new number causes a lookup, which calls this
        // hook again. The counter moves on before the nested call, so 0x0f00 to 0x0f3f are
        // registered once each, 64 entries added while the refresh is going through the registry.
        if (next < 0x0f40) handler().registerErrorCode(next++);
    };
    handler().refreshPlaceholders();
    // The hook refers to a local counter, and the handler keeps the dictionary until TearDown,
    // after that counter is gone.
    dictionary->onLookup = nullptr;
    EXPECT_EQ(text(0x0e05), "Five");
    EXPECT_EQ(text(0x0f3f), "!! No value found in '/data/Reentrant.xml' for 0x0f3f !!");
}

TEST_F(ErrorHandlerTest, OperationsAreTraced)
{
    // The recorder is handed over to the debug manager and is not removed at the end of the case.
    // Its lines are held by shared pointer so that the case can read them after the move and the
    // recorder can go on writing after the case has ended.
    struct Recorder : DebugInterface {
        std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
        std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
        bool write(WString, WString component, WString message) override
        {
            std::lock_guard<std::mutex> lock(*mutex);
            lines->push_back(component.toNarrow() + ": " + message.toNarrow());
            return true;
        }
    };
    auto recorder = std::make_unique<Recorder>();
    auto lines = recorder->lines;
    DebugManager::getInstance().addOutput(std::move(recorder));

    // The two operations trace the number differently: registration in decimal, 0x0801 being 2049,
    // and reporting as the low half of the code in hexadecimal without padding, so 0x80040801
    // appears as 0x801. The comparison is exact, so an additional trace line from either call
    // would fail it.
    handler().registerErrorCode(0x0801);
    handler().getErrorText(static_cast<int32_t>(0x80040801u));
    EXPECT_EQ(*lines, (std::vector<std::string>{
                          "ErrorHandler.cpp: registerErrorCode('2049') entered",
                          "ErrorHandler.cpp: registerErrorCode('2049') exit",
                          "ErrorHandler.cpp: getErrorText('0x801') entered",
                          "ErrorHandler.cpp: getErrorText('0x801') exit",
                      }));
}

TEST_F(ErrorHandlerTest, DebugManagerNumbersAreRegistered)
{
    // Makes sure the manager exists, so that its numbers are registered even when this case runs
    // alone.
    DebugManager::getInstance();
    // Registered (a placeholder, naming whatever dictionary was last refreshed),
    // not unknown.
    for (int32_t number : {0x0801, 0x0802}) {
        const WString registered = handler().getErrorText(number);
        EXPECT_TRUE(registered.startsWith(WString(ErrorHandler::kPlaceholderPrefix))) << registered.toNarrow();
        EXPECT_TRUE(registered.endsWith(WString("' for ") + ErrorHandler::idText(number) + " !!"));
    }
}

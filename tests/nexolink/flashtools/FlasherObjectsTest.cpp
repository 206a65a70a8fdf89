// The objects a flasher hands out: progress-state snapshots, the header of
// the loaded firmware and the live view of its file-name finder, each with
// its failures kept in the flasher's exception map.
#include "FlashTestFiles.h"
#include "FlasherDoubles.h"

#include "flashtools/FlashDataFactory.h"
#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/flasher/CFlashDataHeaderInfo.h"
#include "flashtools/flasher/CFlashProgressState.h"
#include "flashtools/flasher/CFlasherApiFileFinder.h"

#include "com/Bstr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Nexolink {
namespace {

using qoma::com::Bstr;
using qoma::com::ComObject;
using qoma::com::ComPtr;
using testing::TempFolder;
using testing::textOf;
using testing::writeFlashFile;

using testing::kTinyImage;

// Expected codes are taken from FlashException itself, so the tests do not repeat how an error
// number becomes an HRESULT.
HRESULT hresultOf(int32_t number)
{
    return FlashException(number).getHResult();
}

// Creates the bare object with nothing set on it, which is what the tests of missing state,
// firmware or facade need. EXPECT is used because ASSERT cannot stand in a function that returns a
// value.
template <class T>
ComPtr<ComObject<T>> make()
{
    ComPtr<ComObject<T>> object;
    EXPECT_EQ(ComObject<T>::create(object), S_OK);
    return object;
}

// --- Progress state ---

TEST(ProgressStateObject, ANeverRunProcessReportsTheInitialProgress)
{
    // No exception map is needed here, as none of these reads is meant to fail.
    const testing::ProgressSnapshot s =
        testing::snapshotOf(CFlashProgressState::make(FlashProcessState(), nullptr).get());
    EXPECT_EQ(s.flashState, 0);
    EXPECT_EQ(s.endState, 0);
    EXPECT_EQ(std::make_pair(s.major, s.maxMajor), std::make_pair(0, 13));
    EXPECT_EQ(std::make_pair(s.minor, s.maxMinor), std::make_pair(0, 100));
    EXPECT_EQ(s.hasMinorSteps, 0);
    EXPECT_EQ(s.flashStateName, "No Flash");
    EXPECT_EQ(s.endStateName, "NOTSTARTED");
}

TEST(ProgressStateObject, IsASnapshotThatReportsItsMinorStepsFlag)
{
    FlashProcessState state;
    state.setFlashState(FlashState::ERASINGSECTIONS);
    state.setMinorProcess(corvane::Process(10));
    state.setMinorStep(3);
    state.setHasMinorSteps(true);
    // The object is made between two rounds of changes to the state. It must keep the first
    // round's values, so a class that merely referred to the state would fail below.
    const auto object = CFlashProgressState::make(state, nullptr);
    state.setFlashState(FlashState::FINISHED);
    state.setEndState(FlashEndState::FINISHED_SUCCESSFULL);
    state.setHasMinorSteps(false);
    const testing::ProgressSnapshot s = testing::snapshotOf(object.get());
    EXPECT_EQ(s.flashState, FlashState::ERASINGSECTIONS);
    // No major step was set by hand: 9 of 13 follows from the flash state ERASINGSECTIONS.
    EXPECT_EQ(std::make_pair(s.major, s.maxMajor), std::make_pair(9, 13));
    EXPECT_EQ(std::make_pair(s.minor, s.maxMinor), std::make_pair(3, 10));
    EXPECT_EQ(s.hasMinorSteps, 1);
    // A second object made from the changed state shows the new end state, which proves that the
    // later changes did take effect.
    EXPECT_EQ(testing::snapshotOf(CFlashProgressState::make(state, nullptr).get()).endStateName,
              "FINISHED_SUCCESSFULL");
}

// Every read but hasMinorSteps, which reports no minor steps and S_OK.
TEST(ProgressStateObject, WithoutAStateEveryReadFailsAndIsKeptForItsText)
{
    auto map = std::make_shared<LastFlashExceptionMap>();
    // Created without CFlashProgressState::make, so it never receives a state.
    auto object = make<CFlashProgressState>();
    object->setLastFlashExceptionMap(map);
    // Distinct starting values reveal a failing read that writes to its outputs all the same.
    LONG a = 77, b = 78;
    Bstr name;
    const std::vector<std::function<HRESULT()>> reads = {
        [&] { return object->getFlashState(&a); },
        [&] { return object->getEndState(&a); },
        [&] { return object->getFlashProcessMajorSteps(&a, &b); },
        [&] { return object->getFlashProcessMinorSteps(&a, &b); },
        [&] { return object->getFlashStateName(name.out()); },
        [&] { return object->getEndStateName(name.out()); },
    };
    for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(reads[i](), hresultOf(FlashError::NO_PROGRESS_STATE)) << i;
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(LONG{77}, LONG{78}));
    EXPECT_EQ(name.get(), nullptr);
    // The map is asked by HRESULT, the only thing a client has in hand after a failed call.
    const auto kept = map->getException(hresultOf(FlashError::NO_PROGRESS_STATE));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getText(), FlashException(FlashError::NO_PROGRESS_STATE).getText());
    // Here the output is written, so the 77 left by the failed reads becomes 0.
    EXPECT_EQ(object->hasMinorSteps(&a), S_OK);
    EXPECT_EQ(a, 0);
}

// Clients of other threads may hold and drop references at once.
TEST(ProgressStateObject, ReferencesCountedFromManyThreadsStayExact)
{
    // The test's own pointer holds one reference. Four threads then make 20000 balanced pairs
    // each, and a single lost update would shift the count or destroy the object early.
    const auto object = CFlashProgressState::make(FlashProcessState(), nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    for (std::thread& thread : threads) thread.join();
    // With the count back at 1, AddRef must answer 2 and the matching Release 1.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
}

// --- Header info ---

struct HeaderRow {
    const char* name;
    // Header lines put in front of the tiny image; empty for a firmware without a header.
    const char* header;
    LONG vers[2];
    const char* versText;
    LONG prog[2];
    const char* progText;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const HeaderRow& row, std::ostream* out)
{
    *out << row.name;
}

class HeaderInfoVersions : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(HeaderInfoVersions, ReadFromTheHeaderAsHexadecimalNumbers)
{
    const HeaderRow& row = GetParam();
    TempFolder folder;
    std::shared_ptr<FlashData> firmware =
        FlashDataFactory::create(writeFlashFile(folder, "fw.s19", row.header + kTinyImage));
    auto object = make<CFlashDataHeaderInfo>();
    object->setFlashData(firmware);
    // Starting at -1 proves that the zeros expected for a missing line were really written.
    LONG v1 = -1, v2 = -1;
    Bstr text;
    EXPECT_EQ(object->getVersion(&v1, &v2), S_OK);
    EXPECT_EQ(std::make_pair(v1, v2), std::make_pair(row.vers[0], row.vers[1]));
    EXPECT_EQ(object->getVersionString(text.out()), S_OK);
    EXPECT_EQ(textOf(text.get()), row.versText);
    EXPECT_EQ(object->getProgVersion(&v1, &v2), S_OK);
    EXPECT_EQ(std::make_pair(v1, v2), std::make_pair(row.prog[0], row.prog[1]));
    EXPECT_EQ(object->getProgVersionString(text.out()), S_OK);
    EXPECT_EQ(textOf(text.get()), row.progText);
}

// VERS is split by 1000 and its second part is padded to three digits: 2710 is 10000, giving 10
// and 0, shown as 10.000. PROG is split by 10: 7B is 123, giving 12 and 3. Missing lines give 0
// and 0 with the plain text 0.0, not 0.000.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderInfoVersions,
    ::testing::Values(HeaderRow{"ThreeMinorDigits", "#VERS=3E9\n#PROG=0C\n", {1, 1}, "1.001", {1, 2}, "1.2"},
                      HeaderRow{"TwoDigitMajor", "#VERS=2710\n#PROG=7B\n", {10, 0}, "10.000", {12, 3}, "12.3"},
                      HeaderRow{"NoVersionLines", "", {0, 0}, "0.0", {0, 0}, "0.0"}),
    [](const ::testing::TestParamInfo<HeaderRow>& info) { return std::string(info.param.name); });

TEST(HeaderInfo, TextsAreTheHeaderLinesAsWrittenAndEmptyWhenMissing)
{
    TempFolder folder;
    auto object = make<CFlashDataHeaderInfo>();
    // The trailing " x" shows that the date is handed on as text and not parsed.
    object->setFlashData(
        FlashDataFactory::create(writeFlashFile(folder, "a.s19", "#DATE=2024-05-01 x\n#FAPI=X1\n" + kTinyImage)));
    Bstr text;
    EXPECT_EQ(object->getDate(text.out()), S_OK);
    EXPECT_EQ(textOf(text.get()), "2024-05-01 x");
    EXPECT_EQ(object->getApiEntry(text.out()), S_OK);
    EXPECT_EQ(textOf(text.get()), "X1");
    // Giving the same object another firmware must change its answers, so the X1 of the first file
    // may not linger.
    object->setFlashData(FlashDataFactory::create(writeFlashFile(folder, "b.s19", kTinyImage)));
    EXPECT_EQ(object->getApiEntry(text.out()), S_OK);
    ASSERT_NE(text.get(), nullptr) << "an empty, not a null text";
    EXPECT_EQ(textOf(text.get()), "");
}

TEST(HeaderInfo, WithoutFirmwareEveryReadFailsAndWritesNothing)
{
    auto map = std::make_shared<LastFlashExceptionMap>();
    auto object = make<CFlashDataHeaderInfo>();
    object->setLastFlashExceptionMap(map);
    // As these start at 5 and 6, any write by a failing read would show.
    LONG v1 = 5, v2 = 6;
    Bstr text;
    const std::vector<std::function<HRESULT()>> reads = {
        [&] { return object->getDate(text.out()); },          [&] { return object->getApiEntry(text.out()); },
        [&] { return object->getProgVersion(&v1, &v2); },     [&] { return object->getVersion(&v1, &v2); },
        [&] { return object->getVersionString(text.out()); }, [&] { return object->getProgVersionString(text.out()); },
    };
    for (std::size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i](), hresultOf(FlashError::HEADER_INFO_WITHOUT_FIRMWARE)) << i;
    EXPECT_EQ(std::make_pair(v1, v2), std::make_pair(LONG{5}, LONG{6}));
    EXPECT_TRUE(map->getException(hresultOf(FlashError::HEADER_INFO_WITHOUT_FIRMWARE)));
}

// --- File finder ---

class FinderObject : public ::testing::Test {
protected:
    FinderObject()
    {
        first_ = make<CFlasherApiFileFinder>();
        first_->setFlasherFacade(facade_);
        second_ = make<CFlasherApiFileFinder>();
        second_->setFlasherFacade(facade_);
    }
    // Taking the getter as a member pointer lets one helper serve the text properties. A failed
    // call is recorded and the text is still returned, so the caller's comparison runs too.
    std::string get(IFlasherApiFileFinder* finder, HRESULT (IFlasherApiFileFinder::*getter)(BSTR*))
    {
        Bstr text;
        EXPECT_EQ((finder->*getter)(text.out()), S_OK);
        return textOf(text.get());
    }
    HRESULT put(IFlasherApiFileFinder* finder, HRESULT (IFlasherApiFileFinder::*putter)(BSTR), const char* text)
    {
        // The temporary Bstr lives until the end of the full expression, so its text stays valid
        // for the whole call.
        return (finder->*putter)(Bstr(text).get());
    }

    std::shared_ptr<FlasherFacade> facade_ = std::make_shared<FlasherFacade>([] { return corvane::WString("Bus"); });
    ComPtr<ComObject<CFlasherApiFileFinder>> first_, second_;
    using I = IFlasherApiFileFinder;
};

// Both file patterns start out the same: protocol name, API name and ending. No firmware has
// supplied an API name yet, so hasDataHeaderApiName must write 0 over the -1.
TEST_F(FinderObject, StartsWithTheFacadesProtocolFolderPattern)
{
    EXPECT_EQ(get(first_.get(), &I::get_DataHeaderApiNameFormatString), "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%");
    const std::string pattern = "%PROTOCOL_NAME%%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%%FLASHAPIFILENAME_ENDING%";
    EXPECT_EQ(get(first_.get(), &I::get_ApiFileFormatString), pattern);
    EXPECT_EQ(get(first_.get(), &I::get_IconFileFormatString), pattern);
    LONG has = -1;
    EXPECT_EQ(first_->hasDataHeaderApiName(&has), S_OK);
    EXPECT_EQ(has, 0);
}

TEST_F(FinderObject, ChangesThroughOneObjectAreSeenThroughAnotherAtOnce)
{
    EXPECT_EQ(put(first_.get(), &I::put_PATH, "/flash"), S_OK);
    // The path gains a closing separator when it is stored, so the result names can be joined
    // straight onto it.
    EXPECT_EQ(get(second_.get(), &I::get_PATH), "/flash/");
    EXPECT_EQ(put(first_.get(), &I::put_ApiFileFormatString, "%FLASHAPIFILENAME_FLASHDATAHEADER_APINAME%.bin"), S_OK);
    // The API name is set on the facade's own finder, as the interface is used here only to ask
    // for it. Path, X1 and the new pattern's .bin then give /flash/X1.bin.
    facade_->getFlashApiFileNameFinder().setDataHeaderApiName(corvane::WString("X1"));
    EXPECT_EQ(get(second_.get(), &I::get_ResultApiFileName), "/flash/X1.bin");
    // The icon keeps its own pattern.
    EXPECT_EQ(get(second_.get(), &I::get_ResultIconName), "/flash/%PROTOCOL_NAME%X1.ico");
    // An empty path stays empty and gains no separator; otherwise the result would become /X1.bin
    // instead of the relative X1.bin.
    EXPECT_EQ(put(second_.get(), &I::put_PATH, ""), S_OK);
    EXPECT_EQ(get(first_.get(), &I::get_PATH), "");
    EXPECT_EQ(get(first_.get(), &I::get_ResultApiFileName), "X1.bin");
    LONG has = 0;
    first_->hasDataHeaderApiName(&has);
    EXPECT_EQ(has, 1);
}

TEST_F(FinderObject, WithoutAFacadeEveryMemberFailsAndChangesNothing)
{
    auto map = std::make_shared<LastFlashExceptionMap>();
    // This finder is separate from the fixture's two and never gets a facade, so each member has
    // to fail before it reaches any settings.
    auto lone = make<CFlasherApiFileFinder>();
    lone->setLastFlashExceptionMap(map);
    Bstr text;
    LONG has = 9;
    const std::vector<std::function<HRESULT()>> members = {
        [&] { return lone->get_ApiFileFormatString(text.out()); },
        [&] { return put(lone.get(), &I::put_ApiFileFormatString, "x"); },
        [&] { return lone->get_IconFileFormatString(text.out()); },
        [&] { return put(lone.get(), &I::put_IconFileFormatString, "x"); },
        [&] { return lone->get_PATH(text.out()); },
        [&] { return put(lone.get(), &I::put_PATH, "x"); },
        [&] { return lone->get_DataHeaderApiNameFormatString(text.out()); },
        [&] { return lone->get_ResultApiFileName(text.out()); },
        [&] { return lone->get_ResultIconName(text.out()); },
        [&] { return lone->hasDataHeaderApiName(&has); },
    };
    // Getters and putters alike must answer with the same error. The index in the message tells
    // which entry of the list broke the rule.
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_EQ(members[i](), hresultOf(FlashError::NO_USABLE_DEVICE)) << i;
    EXPECT_EQ(has, 9);
    EXPECT_TRUE(map->getException(hresultOf(FlashError::NO_USABLE_DEVICE)));
}

// --- Identity ---

struct IdentityRow {
    const char* name;
    // A factory and not a finished object, so the COM object is created inside the running test
    // and not when the rows are registered.
    std::function<ComPtr<IUnknown>()> make;
    // The one specific interface the object must answer; the refusal loop leaves it out.
    IID own;
};
void PrintTo(const IdentityRow& row, std::ostream* out)
{
    *out << row.name;
}

class HandedOutIdentity : public ::testing::TestWithParam<IdentityRow> {};

// Asks first for the interfaces that must be there, then for foreign ones. Each answered pointer
// is a fresh ComPtr inside its loop, so a granted reference is released before the next query.
TEST_P(HandedOutIdentity, AnswersItsInterfaceAndDispatchOnly)
{
    const ComPtr<IUnknown> object = GetParam().make();
    ASSERT_TRUE(object);
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, GetParam().own}) {
        ComPtr<IUnknown> answered;
        EXPECT_EQ(object->QueryInterface(iid, answered.putVoid()), S_OK);
    }
    for (const IID& iid :
         {IID_IFlasher, IID_IConnectionPointContainer, IID_IFlashProgressState, IID_IFlasherApiFileFinder}) {
        // The list holds the own interface of the progress state and of the file finder, so those
        // rows skip one entry, while the header info is tested against all four.
        if (iid == GetParam().own) continue;
        ComPtr<IUnknown> answered;
        EXPECT_EQ(object->QueryInterface(iid, answered.putVoid()), E_NOINTERFACE);
    }
}

// Converts by way of I, so the IUnknown is the one belonging to that interface even if the class
// has more than one such base. The returned pointer holds its own reference and keeps the object
// alive once the local one is gone.
template <class T, class I>
ComPtr<IUnknown> unknownOf()
{
    auto object = make<T>();
    return ComPtr<IUnknown>(static_cast<I*>(object.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Objects, HandedOutIdentity,
    ::testing::Values(
        IdentityRow{"ProgressState", unknownOf<CFlashProgressState, IFlashProgressState>, IID_IFlashProgressState},
        IdentityRow{"HeaderInfo", unknownOf<CFlashDataHeaderInfo, IFlashDataHeaderInfo>, IID_IFlashDataHeaderInfo},
        IdentityRow{"FileFinder", unknownOf<CFlasherApiFileFinder, IFlasherApiFileFinder>, IID_IFlasherApiFileFinder}),
    [](const ::testing::TestParamInfo<IdentityRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Nexolink

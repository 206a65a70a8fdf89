// The flasher through its COM interface against a scripted device: loading,
// checks, the error HRESULTs with their texts, and every event of a run on
// the client's apartment.
#include "FlashTestFiles.h"
#include "FlasherDoubles.h"

#include "flashtools/FlashErrors.h"
#include "flashtools/FlashException.h"
#include "flashtools/FlashTranslation.h"
#include "flashtools/flasher/FlasherClass.h"
#include "flashtools/flasher/FlasherServices.h"
#include "platform/com/support/TempRegistry.h"

#include "com/Apartment.h"
#include "com/Bstr.h"
#include "com/Client.h"
#include "typelib/TypeLibrary.h"
#include "common/ErrorHandler.h"
#include "common/TraceLevel.h"
#include "fixtures/RecordingOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Nexolink {
namespace {

using corvane::WString;
using qoma::com::Bstr;
using qoma::com::ComPtr;
using testing::FlasherEventLog;
using testing::ScriptedDevice;
using testing::TempFolder;
using testing::textOf;
using testing::writeFlashFile;

using testing::kTinyImage;
// The header the tests rely on: X1 leads to Bus/X1.api, 2B is the value the scripted device
// reports, and 3E9 is hexadecimal for 1001, shown as version 1.001.
const std::string kHeader = "#FAPI=X1\n#KOMP=1A\n#KOMP=2B\n#VERS=3E9\n";

// Takes the HRESULT from the exception itself, so the expected values follow the component's own
// mapping from error number to HRESULT.
HRESULT hresultOf(int32_t number)
{
    return FlashException(number).getHResult();
}

// Gives each test a flasher of its own, a firmware file with a matching API file, and a scripted
// device wrapped as a COM object. The error texts and the two sources are set for the whole suite,
// since they are shared by the process and not held by a flasher.
class FlasherCom : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::loadShippedErrorTexts();
        // This name is also the folder below the finder's path in which the API file is looked
        // for, hence the Bus directory made for each test.
        setFlasherProtocolNameSource([] { return WString("Bus"); });
        auto dom = std::make_shared<corvane::XmlDom>(testing::fileText(testing::shippedXml() / "EN" / "Nexo_Trans.xml"),
                                                     WString());
        ASSERT_TRUE(dom->parseFile(false));
        // The lambda holds the shared pointer, so the parsed document lives as long as the source
        // is set.
        setTranslationDomSource([dom] { return dom; });
    }
    // Takes both sources back, so that later suites in the same program do not run with this
    // suite's name and translations.
    static void TearDownTestSuite()
    {
        setFlasherProtocolNameSource({});
        setTranslationDomSource(nullptr);
    }

    FlasherCom()
    {
        std::filesystem::create_directories(folder_.path() / "Bus");
        firmware_ = writeFlashFile(folder_, "fw.s19", kHeader + kTinyImage);
        writeFlashFile(folder_, "Bus/X1.api", kTinyImage);
        ComPtr<IFlasherApiFileFinder> finder;
        EXPECT_EQ(flasher_->getFlasherApiFileFinder(finder.put()), S_OK);
        // The path must be set before a firmware is loaded, because loading looks for the API file
        // named in the header below it.
        EXPECT_EQ(finder->put_PATH(Bstr(folder_.path().string().c_str()).get()), S_OK);
        // Equals the second #KOMP line, so the loaded firmware is compatible until a test changes
        // the value.
        device_.compatibilityValue = 0x2B;
    }
    // A test may end early while the protocol is held. Letting it proceed first allows the run to
    // finish; waiting first would only use up the wait limit.
    ~FlasherCom() override
    {
        device_.protocol->proceed();
        device_.waitForEnd();
    }

    // The temporary Bstr lives to the end of the full expression, so the string is valid during
    // the call.
    HRESULT load(const WString& path) { return flasher_->setFlashData(Bstr(path.units()).get()); }
    HRESULT loadFirmware() { return load(firmware_); }
    std::string errorText(HRESULT hr)
    {
        Bstr text;
        EXPECT_EQ(flasher_->getErrorText(hr, text.out()), S_OK);
        return textOf(text.get());
    }
    // A nonzero check compares the firmware with the device before starting; 0 skips that
    // comparison.
    HRESULT flash(LONG check = 1) { return flasher_->flashDevice(comDevice_.get(), check); }
    // Pumps until the run has ended and its end events have arrived.
    void pumpToEnd(const ComPtr<FlasherEventLog>& log, LONG endState)
    {
        // The events reach this apartment only while it pumps, so the end event is awaited by
        // pumping; the plain wait for the process comes after it, when nothing more needs
        // delivering.
        ASSERT_TRUE(testing::pumpUntil([&] { return log->hasEndState(endState); }));
        ASSERT_TRUE(device_.waitForEnd());
    }

    TempFolder folder_;
    WString firmware_;
    ScriptedDevice device_;
    // Members are destroyed in reverse order: the flasher goes first, then this wrapper, then the
    // device it points to. Keep it declared after device_.
    ComPtr<IFieldbusDevice> comDevice_ = testing::comDeviceOf(&device_);
    ComPtr<IFlasher> flasher_ = testing::makeFlasher();
};

TEST_F(FlasherCom, ANewFlasherHoldsNothingAndKnowsNoProgress)
{
    // Starts at -1 so that a written 0 can be told from a variable the method left alone.
    LONG ok = -1;
    EXPECT_EQ(flasher_->hasFlashData(&ok), S_OK);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(flasher_->hasFlashApiData(&ok), S_OK);
    EXPECT_EQ(ok, 0);
    // Filled beforehand for the same reason: an empty result must come from the method.
    Bstr name("x");
    EXPECT_EQ(flasher_->getFlashDataFilename(name.out()), S_OK);
    EXPECT_EQ(textOf(name.get()), "");
    EXPECT_EQ(flasher_->getDefaultFlashApiDataFilename(name.out()), S_OK);
    EXPECT_EQ(textOf(name.get()), "");
    // A pointer that is not null, and is never followed, shows that the method clears its out
    // parameter even when it fails.
    IFlashProgressState* state = reinterpret_cast<IFlashProgressState*>(&ok);
    EXPECT_EQ(flasher_->getLastEventFlashState(&state), hresultOf(FlashError::NO_PROGRESS_KNOWN));
    EXPECT_EQ(state, nullptr);
    state = reinterpret_cast<IFlashProgressState*>(&ok);
    EXPECT_EQ(flasher_->getFlashProgressState(&state), hresultOf(FlashError::NO_PROGRESS_KNOWN));
    EXPECT_EQ(state, nullptr);
    ComPtr<IFlashDataHeaderInfo> info;
    EXPECT_EQ(flasher_->getFlashDataHeaderInfo(info.put()), hresultOf(FlashError::HEADER_WITHOUT_FIRMWARE));
    EXPECT_EQ(flasher_->showFlashDataContentsPrepair(&ok), S_OK);
    EXPECT_EQ(ok, 0);
}

// What each method writes into the trace as it is entered (the name of the
// default file's method as it has always been spelt); some methods write none.
TEST_F(FlasherCom, EachMethodTracesItsOwnText)
{
    // Loaded before the recorder is added, so the trace of loading is not among the recorded
    // lines.
    ASSERT_EQ(loadFirmware(), S_OK);
    auto log = std::make_shared<qoma::testing::RecordedLines>();
    qoma::testing::RecordingOutput* output = qoma::testing::addRecorder(log, corvane::TraceDebug);
    struct Row {
        const char* method;
        std::function<HRESULT(IFlasher&)> call;
        const char* traced; // none: the method traces nothing of its own
    };
    // Both serve as out arguments for all rows; their values are not checked, only the trace of
    // the calls.
    Bstr text;
    LONG number = 0;
    const Row rows[] = {
        {"getDefaultFlashApiDataFilename", [&](IFlasher& f) { return f.getDefaultFlashApiDataFilename(text.out()); },
         "CFlasher::getDefaulltFlashApiFilename()"},
        {"getFlashDataFilename", [&](IFlasher& f) { return f.getFlashDataFilename(text.out()); },
         "CFlasher::getFlashDataFilename()"},
        {"getFlashApiFilename", [&](IFlasher& f) { return f.getFlashApiFilename(text.out()); },
         "CFlasher::getFlashApiFilename()"},
        {"showFlashDataContentsPrepair", [&](IFlasher& f) { return f.showFlashDataContentsPrepair(&number); },
         "CFlasher::showFlashDataContentsPrepair()"},
        {"hasFlashData", [&](IFlasher& f) { return f.hasFlashData(&number); }, nullptr},
        {"hasFlashApiData", [&](IFlasher& f) { return f.hasFlashApiData(&number); }, nullptr},
        {"getErrorText", [&](IFlasher& f) { return f.getErrorText(0, text.out()); }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        {
            // The recorder's lines are guarded by its mutex. Emptying them before each call makes
            // the first line found below belong to this row's method.
            std::lock_guard<std::mutex> lock(log->mutex);
            log->lines.clear();
        }
        EXPECT_EQ(row.call(*flasher_.get()), S_OK);
        std::vector<std::string> flasherLines;
        {
            std::lock_guard<std::mutex> lock(log->mutex);
            // Keeps only lines whose source field is the flasher's file, since a call may make
            // other components trace as well.
            for (const std::string& line : log->lines)
                if (line.find("|CFlasher.cpp|") != std::string::npos) flasherLines.push_back(line);
        }
        if (row.traced) {
            ASSERT_FALSE(flasherLines.empty());
            // For getFlashDataFilename the whole line is
            // "DEBUG|CFlasher.cpp|CFlasher::getFlashDataFilename() entered". Only the first line
            // is compared, so further traces of the same method are allowed.
            EXPECT_EQ(flasherLines.front(), std::string("DEBUG|CFlasher.cpp|") + row.traced + " entered");
        } else {
            EXPECT_TRUE(flasherLines.empty()) << flasherLines.front();
        }
    }
    output->setLevel(corvane::TraceFatal); // the rest of the run writes no more into it
}

// Nothing is pumped between the load and the reading of the log, so events that were merely posted
// would be missing here.
TEST_F(FlasherCom, LoadingReportsEachChangeBeforeItReturns)
{
    auto log = FlasherEventLog::make();
    testing::Advised advised(flasher_.get(), log.get());
    ASSERT_EQ(loadFirmware(), S_OK);
    std::vector<LONG> calls;
    for (const auto& call : log->calls()) {
        EXPECT_EQ(call.dispid, DISPID_onFlasherChange);
        // The sink must be called on the thread that made the call, which is the client's
        // apartment.
        EXPECT_EQ(call.thread, std::this_thread::get_id());
        calls.push_back(call.numbers.at(0));
    }
    // One load of a firmware with a matching API file gives two changes, in this order; setting
    // the default API file further down gives the single change 4.
    EXPECT_EQ(calls, (std::vector<LONG>{2, 3}));
    Bstr name;
    flasher_->getFlashApiFilename(name.out());
    EXPECT_EQ(textOf(name.get()), (folder_.path() / "Bus/X1.api").string());
    flasher_->getFlashApiDataIconFileName(name.out());
    // The icon's name is the API file's with another extension. The fixture writes no such file,
    // so the name is given without the icon being there.
    EXPECT_EQ(textOf(name.get()), (folder_.path() / "Bus/X1.ico").string());
    log->clear();
    EXPECT_EQ(flasher_->setDefaultFlashApiData(Bstr("unused.api").get()), S_OK);
    ASSERT_EQ(log->calls().size(), 1u);
    EXPECT_EQ(log->calls()[0].numbers.at(0), 4);
}

TEST_F(FlasherCom, AHeaderInfoObjectKeepsTheFirmwareItWasMadeOn)
{
    ASSERT_EQ(loadFirmware(), S_OK);
    ComPtr<IFlashDataHeaderInfo> old;
    ASSERT_EQ(flasher_->getFlashDataHeaderInfo(old.put()), S_OK);
    // Replaces the firmware while the first info object is still held. 7D0 is 2000, shown as
    // 2.000, while the old object must go on answering 1.001.
    ASSERT_EQ(load(writeFlashFile(folder_, "new.s19", "#VERS=7D0\n" + kTinyImage)), S_OK);
    ComPtr<IFlashDataHeaderInfo> fresh;
    ASSERT_EQ(flasher_->getFlashDataHeaderInfo(fresh.put()), S_OK);
    Bstr text;
    old->getVersionString(text.out());
    EXPECT_EQ(textOf(text.get()), "1.001");
    fresh->getVersionString(text.out());
    EXPECT_EQ(textOf(text.get()), "2.000");
}

// Each load error comes back as its HRESULT; the text names the file.
TEST_F(FlasherCom, LoadErrorsGiveTheirHResultAndATextNamingTheFile)
{
    const WString missing("/nonexistent/fw.s19");
    const HRESULT hr = load(missing);
    EXPECT_EQ(hr, hresultOf(FlashError::FIRMWARE_FILE_NOT_OPENED));
    const std::string text = errorText(hr);
    // An HRESULT has no room for a file name, so the flasher must remember the failed load to
    // answer with the same text as the exception that carries the path.
    EXPECT_EQ(text, FlashFileException(FlashError::FIRMWARE_FILE_NOT_OPENED, missing).getText().toUtf8());
    EXPECT_NE(text.find("/nonexistent/fw.s19"), std::string::npos) << text;
    // The x characters are no hexadecimal digits, so the file opens but its first record cannot be
    // read.
    const HRESULT apiHr = flasher_->setFlashApiData(Bstr(writeFlashFile(folder_, "bad.api", "S1xx\n").units()).get());
    EXPECT_EQ(apiHr, hresultOf(FlashError::API_FILE_FORMAT));
}

struct DeviceRow {
    const char* name;
    int kind; // 0: null, 1: another implementation, 2: the component's object without a device
};
void PrintTo(const DeviceRow& row, std::ostream* out)
{
    *out << row.name;
}

// FlasherCom is already a test fixture, so the parameter is added through the interface class;
// TestWithParam would bring in a second Test base.
class FlasherDeviceArguments : public FlasherCom, public ::testing::WithParamInterface<DeviceRow> {};

TEST_P(FlasherDeviceArguments, AreRefusedByEveryDeviceMethodWithError0)
{
    // With firmware loaded, the refusal cannot come from missing firmware and must be about the
    // device.
    ASSERT_EQ(loadFirmware(), S_OK);
    ComPtr<IFieldbusDevice> device;
    // Kind 0 passes neither condition and leaves the pointer null.
    if (GetParam().kind == 1) device = testing::foreignDevice();
    if (GetParam().kind == 2) device = testing::comDeviceOf(nullptr);
    const HRESULT expected = hresultOf(FlashError::NO_USABLE_DEVICE);
    EXPECT_EQ(flasher_->flashDevice(device.get(), 1), expected);
    EXPECT_EQ(flasher_->checkCompatibility(device.get()), expected);
    EXPECT_EQ(flasher_->cancelFlash(device.get()), expected);
    EXPECT_EQ(errorText(expected), FlashException(FlashError::NO_USABLE_DEVICE).getText().toUtf8());
    EXPECT_EQ(device_.starts.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlasherDeviceArguments,
                         ::testing::Values(DeviceRow{"Null", 0}, DeviceRow{"ForeignImplementation", 1},
                                           DeviceRow{"ObjectWithoutDevice", 2}),
                         [](const ::testing::TestParamInfo<DeviceRow>& info) { return std::string(info.param.name); });

// Each step removes the obstacle of the one before: no firmware, then firmware that lists the
// device's value but names no API file, then the complete set. This fixes which error is reported
// when a condition is missing.
TEST_F(FlasherCom, CompatibilityNeedsFirmwareAListedValueAndApiData)
{
    EXPECT_EQ(flasher_->checkCompatibility(comDevice_.get()), hresultOf(FlashError::NO_FIRMWARE));
    ASSERT_EQ(load(writeFlashFile(folder_, "noapi.s19", "#KOMP=2B\n" + kTinyImage)), S_OK);
    EXPECT_EQ(flasher_->checkCompatibility(comDevice_.get()), hresultOf(FlashError::NO_API_DATA));
    ASSERT_EQ(loadFirmware(), S_OK);
    EXPECT_EQ(flasher_->checkCompatibility(comDevice_.get()), S_OK);
    // 2C is in neither #KOMP line, so only the comparison of values can fail now.
    device_.compatibilityValue = 0x2C;
    EXPECT_EQ(flasher_->checkCompatibility(comDevice_.get()), hresultOf(FlashError::NOT_COMPATIBLE));
    EXPECT_EQ(flash(1), hresultOf(FlashError::NOT_COMPATIBLE));
    // The check comes before the start, so the refused flash has not reached the device.
    EXPECT_EQ(device_.starts.load(), 0);
    // Unchecked, the incompatible firmware is flashed.
    auto log = FlasherEventLog::make();
    testing::Advised advised(flasher_.get(), log.get());
    EXPECT_EQ(flash(0), S_OK);
    pumpToEnd(log, FlashEndState::FINISHED_SUCCESSFULL);
}

TEST_F(FlasherCom, ContentsAreCutToTheBufferAndKeptUntilPreparedAgain)
{
    ASSERT_EQ(loadFirmware(), S_OK);
    LONG length = 0;
    ASSERT_EQ(flasher_->showFlashDataContentsPrepair(&length), S_OK);
    // Guards the cuts below, which need a text clearly longer than five characters.
    ASSERT_GT(length, 20);
    // The dots would show up in the result if the returned text took in the part of the buffer
    // behind the copied contents.
    const std::u16string room(static_cast<std::size_t>(length) + 5, u'.');
    const auto contents = [&](LONG size) {
        Bstr buffer(room);
        Bstr text;
        EXPECT_EQ(flasher_->showFlashDataContents(buffer.get(), size, text.out()), S_OK);
        return textOf(text.get());
    };
    const std::string whole = contents(length + 5);
    EXPECT_EQ(whole.size(), static_cast<std::size_t>(length));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(whole.rfind("== FlashData ==\n", 0), 0u) << whole;
    EXPECT_NE(whole.find("== Api Data ==\n"), std::string::npos);
    // The size counts the terminator: 5 leaves room for four characters and 1 for none.
    EXPECT_EQ(contents(5), whole.substr(0, 4));
    EXPECT_EQ(contents(1), "");
    // This load is not followed by a new prepare, so the text of the first firmware must still
    // come back.
    ASSERT_EQ(load(writeFlashFile(folder_, "other.s19", kTinyImage)), S_OK);
    // One more than the length is the smallest size that returns the whole text.
    EXPECT_EQ(contents(length + 1), whole);
}

// The copy writes size characters into the caller's buffer: a buffer without
// that room is refused and left as it was.
TEST_F(FlasherCom, ContentsRefuseABufferWithoutRoomForTheSize)
{
    ASSERT_EQ(loadFirmware(), S_OK);
    // Three characters and the terminator give room for exactly 4. Sizes 100 and 0 are therefore
    // refused, while 4 is accepted below and returns the three characters "== ".
    Bstr small("abc");
    Bstr text;
    EXPECT_EQ(flasher_->showFlashDataContents(small.get(), 100, text.out()), E_INVALIDARG);
    EXPECT_EQ(flasher_->showFlashDataContents(small.get(), 0, text.out()), E_INVALIDARG);
    EXPECT_EQ(flasher_->showFlashDataContents(nullptr, 10, text.out()), E_POINTER);
    EXPECT_EQ(textOf(small.get()), "abc");
    // A refused call must not hand out a string either.
    EXPECT_EQ(text.get(), nullptr);
    EXPECT_EQ(flasher_->showFlashDataContents(small.get(), 4, text.out()), S_OK);
    EXPECT_EQ(textOf(text.get()), "== ");
}

TEST_F(FlasherCom, AnUnknownHResultGetsTheHandlersTextAndTheProcessesLastError)
{
    const HRESULT unknown = static_cast<HRESULT>(0x80040ABCu);
    const std::string handlerText = corvane::ErrorHandler::getInstance().getErrorText(unknown).toUtf8();
    EXPECT_EQ(errorText(unknown), handlerText);
    ASSERT_EQ(loadFirmware(), S_OK);
    // Makes the run fail as soon as it reaches this state, which leaves the process with a last
    // error of its own.
    device_.protocol->failAt(FlashState::REQUESTED, testing::ScriptedFlashProtocol::Failure::FlashError);
    auto log = FlasherEventLog::make();
    testing::Advised advised(flasher_.get(), log.get());
    ASSERT_EQ(flash(), S_OK);
    pumpToEnd(log, FlashEndState::STOPPED);
    // The same HRESULT now has a second line: the handler's text stays, and the error of the
    // failed run is appended after a line break.
    EXPECT_EQ(errorText(unknown), handlerText + "\n0x0602: no answer");
}

} // namespace
} // namespace Nexolink

namespace Nexolink {
namespace {

class FlasherClass : public TempRegistry {};

// The entry plugs into a server's class table: its registration makes both
// ProgIDs name the flasher, and each creation is a flasher of its own.
TEST_F(FlasherClass, RegistersBothProgIdsAndMakesIndependentFlashers)
{
    // A table of one entry, the form in which a server hands its classes to the registration.
    const qoma::com::ServerClass classes[] = {flasherServerClass()};
    ASSERT_EQ(qoma::com::serverRegister(classes, nullptr, "/nowhere/libnexolink.so"), S_OK);
    // The versioned ProgID and the one without a version must both lead to the same class.
    for (const char16_t* progId : {u"Nexolink.Flasher.1", u"Nexolink.Flasher"}) {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        EXPECT_EQ(clsid, CLSID_Flasher);
    }
    // makeFlasher takes the class object straight from the entry, so the library path registered
    // above is never loaded.
    ComPtr<IFlasher> first = testing::makeFlasher();
    ComPtr<IFlasher> second = testing::makeFlasher();
    TempFolder folder;
    const WString firmware = writeFlashFile(folder, "fw.s19", kTinyImage);
    ASSERT_EQ(first->setFlashData(Bstr(firmware.units()).get()), S_OK);
    LONG ok = -1;
    second->hasFlashData(&ok);
    // The firmware loaded into the first flasher must not show in the second, which would happen
    // if creations shared an object or its data.
    EXPECT_EQ(ok, 0);
}

} // namespace
} // namespace Nexolink

// The component's own texts as it writes them, one row each with where it
// shows: the button texts of its dialogs (German where the dialogs have them,
// in every language, since no dictionary translates them), the trace lines of
// its protocols and transports, its log's values, and what the serial Modbus
// library prints when the component opens a port through it.
#include "ConnectionFixtures.h"
#include "DialogsTestSupport.h"
#include "ModelTestSupport.h"
#include "ScanTargetDouble.h"

#include "can/PhilipsBaudrateCodes.h"
#include "common/TraceLevel.h"
#include "environment/ComponentFolders.h"
#include "fixtures/FakeTransport.h"
#include "fixtures/RecordingOutput.h"
#include "fixtures/TempFolder.h"
#include "fixtures/rtu/PortFolder.h"
#include "hardware/serial/HardwareInterfaceModbusRs485Dll.h"
#include "hardware/serial/SerialKeys.h"
#include "model/FieldbusInterfaceFactory.h"
#include "model/com/CFieldbusInterface.h"
#include "model/dialogs/DialogIds.h"
#include "model/dialogs/QtDialogFactory.h"
#include "model/dialogs/RangeDialog.h"
#include "model/dialogs/ScanProgressDialog.h"
#include "protocols/modbus/FieldbusProtocolModbusRtu.h"
#include "protocols/modbus/FieldbusProtocolModbusTcp.h"
#include "qoma/sim/DriveCore.h"
#include "qoma/sim/RtuFrontEnd.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

namespace modeltest {
namespace {

using namespace Nexolink::dialogs;
using Nexolink::dialogs::test::controlOf;
using Nexolink::dialogs::test::FakeScanTarget;
using Nexolink::dialogs::test::OpenedDialog;
using Nexolink::dialogs::test::RecordingMessages;
using Nexolink::dialogs::test::whenModal;

// A dictionary of another language that even names the button texts: they
// stay as the dialogs' own.
std::shared_ptr<corvane::XmlDom> germanDictionary()
{
    // The folder is static, so one folder serves every call in the process, and each call writes
    // the same file anew.
    static qoma::testing::TempFolder folder("qoma-quoted-texts");
    const auto path = folder.path() / "Nexo_Trans.xml";
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before parseFile reads it.
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dictionary>\n"
                           "  <Label id=\"OK\">Jawohl</Label>\n  <Label id=\"Abbrechen\">Zurueck</Label>\n"
                           "  <Label id=\"Cancel\">Zurueck</Label>\n"
                           "  <Label id=\"LABEL_SELECT_PROTOCOL\">Protokoll waehlen</Label>\n</Dictionary>\n";
    auto dom = std::make_shared<corvane::XmlDom>(corvane::WString(path.string()), corvane::WString());
    dom->parseFile(false);
    return dom;
}

using Dictionary = std::shared_ptr<corvane::XmlDom> (*)();

// The texts of a connection dialog's OK and Cancel buttons.
std::string connectionButtons(ConnectionDialogData data, bool networkScan, Dictionary dictionary)
{
    // Both texts are joined with "|" so that one comparison covers the two buttons and their
    // order, as in "OK|Abbrechen". The dialog is read while it is shown and closed by no click.
    auto factory = std::make_shared<QtDialogFactory>(dictionary, std::make_shared<RecordingMessages>());
    OpenedDialog opened(std::move(data), networkScan, factory);
    ParameterDialogBase& dialog = opened.show();
    return controlOf<QPushButton>(dialog, ctl::kOk)->text().toStdString() + "|" +
           controlOf<QPushButton>(dialog, ctl::kCancel)->text().toStdString();
}

// This dialog can be read only while it runs modally, so the texts are taken inside the action and
// kept in a local variable until the call returns.
std::string selectProtocolButtons(Dictionary dictionary)
{
    QtDialogFactory factory(dictionary, std::make_shared<RecordingMessages>());
    std::string texts;
    whenModal([&texts](QWidget& modal) {
        texts = controlOf<QPushButton>(modal, ctl::kOk)->text().toStdString() + "|" +
                controlOf<QPushButton>(modal, ctl::kCancel)->text().toStdString();
        // Something has to end the dialog, or the call below would not return. Cancel is enough,
        // since the selected name is not used.
        controlOf<QPushButton>(modal, ctl::kCancel)->click();
    });
    corvane::WString selected;
    factory.showSelectProtocolDialog(corvane::WString(), Nexolink::dialogs::test::texts({"ModbusRS485", "ModbusTCP"}),
                                     selected);
    return texts;
}

// The dialog is built but not shown: its buttons have their texts once the constructor is done.
// The translator takes the dictionary directly, without a factory between them.
std::string rangeButtons(Dictionary dictionary)
{
    FakeScanTarget target({});
    RangeDialog dialog(Translator(dictionary()), target, corvane::WString("1-10"));
    return controlOf<QPushButton>(dialog, ctl::kOk)->text().toStdString() + "|" +
           controlOf<QPushButton>(dialog, ctl::kCancel)->text().toStdString();
}

// This dialog is asked for its Cancel button alone, so the text has no "|" in it.
std::string scanProgressButton(Dictionary dictionary)
{
    FakeScanTarget target({});
    ScanProgressDialog dialog(Translator(dictionary()), target);
    return controlOf<QPushButton>(dialog, ctl::kCancel)->text().toStdString();
}

// Every trace line of the component while the action runs, one a line.
std::string traced(const std::function<void()>& action)
{
    // The recorder is added once per process, on the first call; later calls only empty it. Adding
    // one on each call would leave a growing number of recorders behind. Calls must not be nested,
    // since the inner one would clear the lines of the outer one.
    static const auto lines = [] {
        auto log = std::make_shared<qoma::testing::RecordedLines>();
        qoma::testing::addRecorder(log, corvane::TraceDebug);
        return log;
    }();
    {
        // The lock is held in a block of its own, so it is free again before the action runs and
        // its lines are recorded.
        std::lock_guard lock(lines->mutex);
        lines->lines.clear();
    }
    action();
    std::lock_guard lock(lines->mutex);
    std::string all;
    // Each line gets its line end here, so an expected text may contain "\n" to state where a line
    // stops or that one line follows another.
    for (const auto& line : lines->lines) all += line + "\n";
    return all;
}

// The trace of a connection dialog while the test acts on it.
std::string dialogTrace(ConnectionDialogData data, const std::function<void(ParameterDialogBase&)>& act)
{
    // The dialog is built and shown before the recording starts, so the result holds what the act
    // causes and not the lines of opening the dialog.
    OpenedDialog opened(std::move(data));
    ParameterDialogBase& dialog = opened.show();
    return traced([&] { act(dialog); });
}

// A drive object that the drive refuses with a code that needs padding.
class RefusingProtocol : public FakeProtocol {
public:
    int32_t readParameter(int32_t, int32_t, int32_t, int32_t, int32_t&) override
    {
        // The result 0 marks the failure and the caller's value is left unset. The code 5 has a
        // single digit, so the log has to pad it: "0x0005(5)".
        setLastError(5, WString("refused"));
        return 0;
    }
    int32_t writeParameter(int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        // Writes are refused with the same code and text, so the refusals of a read and of a write
        // can be compared with the same ending.
        setLastError(5, WString("refused"));
        return 0;
    }
};

// The default protocol is made anew for each call, as default arguments are evaluated each time,
// so no object values carry over from one row to the next.
std::string deviceLog(const std::function<void(FieldbusDevice&)>& access,
                      std::shared_ptr<FieldbusProtocol> protocol = std::make_shared<FakeProtocol>())
{
    FieldbusDevice device;
    device.setFieldbusProtocol(protocol);
    // The id appears as "#1:" at the start of the logged texts. It is set before the recording
    // starts, so its own scope is not in the result.
    device.setUniqueId(1);
    return traced([&] { access(device); });
}

// What standard output receives while the component opens a Modbus RS485
// port through the serial Modbus library.
std::string modbusRs485Open()
{
    setModuleDirectoryOverride(WString(QOMA_PROGRAM_DIR "/"));
    // The order of these objects matters: the front end works on the drive, and the port folder
    // links port 7 to the front end's device. Being destroyed in reverse order, each goes before
    // the one it depends on.
    qoma::sim::DriveCore drive;
    qoma::sim::RtuFrontEnd rtu(drive, qoma::sim::RtuSettings{});
    qoma::testing::PortFolder ports;
    ports.link(7, rtu.devicePath());
    HardwareInterfaceModbusRs485Dll prototype;
    std::vector<std::shared_ptr<HardwareInterface>> list;
    prototype.getAvailableInterfaces(list);
    // Returning a text keeps front() from being called on an empty list. The row then fails with
    // this text as what was shown, which names the cause.
    if (list.empty()) return "no port listed";
    GenericParameters settings;
    settings.setString(SerialKeys::kParity, WString("N"));
    settings.setString(SerialKeys::kStopBits, WString("1"));
    // Parity, stop bits and baud rate are all set on the interface before it is opened.
    list.front()->setParameters(settings);
    list.front()->setBaudrate(38400);
    // The capture starts directly before the open, so what the set-up and the listing of ports may
    // print is not part of the text. GoogleTest captures the file descriptor, so output that a
    // library writes with printf is caught as well.
    testing::internal::CaptureStdout();
    const int32_t opened = list.front()->openInterface();
    // Reading the text also ends the capture. It is done before the port is closed, so what
    // closing prints stays out, and on every path after the start, so that standard output is
    // restored.
    std::string out = testing::internal::GetCapturedStdout();
    // Only a port whose open returned 1 is closed again.
    if (opened == 1) list.front()->closeInterface();
    return out;
}

// A row holds its action, not its result: nothing is opened or traced until the test calls
// shows().
struct QuotedText {
    std::string name;
    std::string text;
    // Where it shows: the text of that place (a button, the trace, the log,
    // standard output).
    std::function<std::string()> shows;
    bool whole; // the place shows exactly the text, not among more
};

// The frequency's digits as N: the counter's rate is the system's.
std::string numberAsN(std::string text)
{
    // A whole run of digits becomes a single N, so "10000000 Hz" and "3579545 Hz" both give "N
    // Hz". This holds for every number in the text, so only the wording around the numbers is
    // compared.
    return std::regex_replace(text, std::regex("[0-9]+"), "N");
}

// Building the list runs none of the actions. They outlive this function's locals, so they may
// capture by value only.
std::vector<QuotedText> quotedTexts()
{
    using Nexolink::dialogs::test::canOpenData;
    using Nexolink::dialogs::test::deviceNetData;
    using Nexolink::dialogs::test::modbusRs485Data;
    using Nexolink::dialogs::test::modbusTcpData;
    using Nexolink::dialogs::test::shippedDictionary;
    using Nexolink::dialogs::test::tarvelinData;
    std::vector<QuotedText> rows;
    // The connection dialogs, of a connect and of a network scan: every
    // template's Cancel is German but the Modbus TCP one's.
    const struct {
        const char* name;
        // A function and not the data itself, so that each row makes fresh data, which the dialog
        // then takes over by move.
        ConnectionDialogData (*data)();
        const char* buttons;
    } dialogs[] = {{"TarvelinRs485", tarvelinData, "OK|Abbrechen"},
                   {"CanOpen", canOpenData, "OK|Abbrechen"},
                   {"DeviceNet", deviceNetData, "OK|Abbrechen"},
                   {"ModbusRs485", modbusRs485Data, "OK|Abbrechen"},
                   {"ModbusTcp", modbusTcpData, "OK|Cancel"}};
    for (const auto& dialog : dialogs) {
        // Five dialogs, each for a connect and for a scan, give ten rows, named for example
        // CanOpenConnectionDialogButtons and CanOpenScanDialogButtons.
        for (const bool scan : {false, true}) {
            // The function pointer is copied into the action, since the array it comes from is
            // gone when the action runs.
            rows.push_back({std::string(dialog.name) + (scan ? "ScanDialogButtons" : "ConnectionDialogButtons"),
                            dialog.buttons,
                            [data = dialog.data, scan] { return connectionButtons(data(), scan, shippedDictionary); },
                            true});
        }
    }
    rows.push_back({"ConnectionDialogButtonsInGerman", "OK|Abbrechen",
                    [] { return connectionButtons(modbusRs485Data(), false, germanDictionary); }, true});
    // Each of these dialogs is tried with the component's own dictionary and with the German one.
    // The first half of the pair is the ending of the row's name and is empty for the component's
    // own dictionary.
    for (const auto& [language, dictionary] :
         {std::pair<std::string, Dictionary>{"", shippedDictionary}, {"InGerman", germanDictionary}}) {
        // The capture is written with an initialiser because a structured binding cannot be
        // captured by its plain name before C++20. It also copies the pointer out of the loop.
        rows.push_back({"SelectProtocolButtons" + language, "OK|Abbrechen",
                        [dictionary = dictionary] { return selectProtocolButtons(dictionary); }, true});
        rows.push_back({"RangeDialogButtons" + language, "OK|Abbrechen",
                        [dictionary = dictionary] { return rangeButtons(dictionary); }, true});
        rows.push_back({"ScanProgressButton" + language, "Abbrechen",
                        [dictionary = dictionary] { return scanProgressButton(dictionary); }, true});
    }
    // Trace scopes of the connection dialogs.
    rows.push_back({"ModbusTcpCancelTrace", "ParameterDialogModbusTcp::OnCancel entered",
                    [] { return dialogTrace(modbusTcpData(), [](ParameterDialogBase& d) { controlOf<QPushButton>(d, ctl::kCancel)->click(); }); }, false});
    // The leading "|" ties the text to the start of the scope's name. A trace of
    // "ParameterDialogModbusTcp::OnCancel entered", as in the row above, would not match, since a
    // colon stands before OnCancel there.
    rows.push_back({"CancelTrace", "|OnCancel entered",
                    [] { return dialogTrace(modbusRs485Data(), [](ParameterDialogBase& d) { controlOf<QPushButton>(d, ctl::kCancel)->click(); }); }, false});
    rows.push_back({"AddressChangeTrace", "|OnChangeDestinationMacId entered",
                    [] {
                        // Typing into the field is what sets off the change handler; the number
                        // typed does not show in the expected text.
                        return dialogTrace(modbusRs485Data(), [](ParameterDialogBase& d) {
                            Nexolink::dialogs::test::typeOver(controlOf(d, ctl::kDeviceAddress), QStringLiteral("7"));
                        });
                    },
                    false});
    rows.push_back({"StartTimeoutChangeTrace", "|OnChangeDncStartTimeout entered",
                    [] {
                        // The device data is DeviceNet's, as this action needs the start timeout
                        // field to type into.
                        return dialogTrace(deviceNetData(), [](ParameterDialogBase& d) {
                            Nexolink::dialogs::test::typeOver(controlOf(d, ctl::kDncStartTimeout), QStringLiteral("9"));
                        });
                    },
                    false});
    // Trace lines of the protocols and transports.
    rows.push_back({"ScanRangeTrace", "getScanRange = 2-4",
                    [] {
                        FieldbusProtocolModbusRtu protocol(1);
                        // The range is set outside the recording, so only the getter's lines are
                        // searched.
                        protocol.setScanRange(WString("2-4"));
                        return traced([&] { protocol.getScanRange(); });
                    },
                    false});
    // The range counts both of its ends: "2-4" stands for 2, 3 and 4, hence the 3 in the text.
    rows.push_back({"ScanRangeIdsTrace", "getScanRangeIds(=3)",
                    [] {
                        FieldbusProtocolModbusRtu protocol(1);
                        protocol.setScanRange(WString("2-4"));
                        return traced([&] { protocol.getScanRangeIds(); });
                    },
                    false});
    rows.push_back({"KnownProtocolsTrace", "|getKnownProtocols",
                    [] { return traced([] { FieldbusProtocol::getKnownProtocols(); }); }, false});
    rows.push_back({"LastErrorCodeTrace", "getLastErrorCode() = 0",
                    [] {
                        FieldbusProtocolModbusRtu protocol(0);
                        return traced([&] { protocol.getLastErrorCode(); });
                    },
                    false});
    // With no error yet, nothing is expected after the equals sign. As the text is only searched
    // for, an error text behind it would not make this row fail.
    rows.push_back({"LastErrorStringTrace", "getLastErrorString() = ",
                    [] {
                        FieldbusProtocolModbusRtu protocol(0);
                        return traced([&] { protocol.getLastErrorString(); });
                    },
                    false});
    // This row and the next look at the same call from two sides: here the text passed in, there
    // its length of 3 in front of it. An odd number of digits is traced as it came.
    rows.push_back({"HexTextTrace", "asciiToBin(0A1)",
                    [] { return traced([] { FieldbusProtocol::asciiToBin("0A1"); }); }, false});
    rows.push_back({"HexTextLengthTrace", "|3: 0A1",
                    [] { return traced([] { FieldbusProtocol::asciiToBin("0A1"); }); }, false});
    rows.push_back({"ByteDumpTrace", "vecToDebug (Size=2)",
                    [] { return traced([] { HardwareInterface::vecToDebug({0x01, 0xAB}); }); }, false});
    rows.push_back({"CanBitTimingTrace", "getBaudrateCode(125) = 796",
                    [] { return traced([] { PhilipsBaudrateCodes::getInstance().getBaudrateCode(125); }); }, false});
    rows.push_back({"ModbusTcpHeaderTrace", "createHeader(03AAAALLLL)",
                    [] {
                        FieldbusProtocolModbusTcp protocol(0);
                        // The protocol is given a transport before the read. Neither the read's
                        // result nor the value is checked, only the trace.
                        protocol.setHardwareInterface(std::make_shared<qoma::testing::FakeTransport>());
                        int32_t value = 0;
                        return traced([&] { protocol.readParameter(1, 4, 1, 10, value); });
                    },
                    false});
    // The log's values: "0x" and at least 4 lower-case digits, padded with "0".
    rows.push_back({"LoggedWriteValue", "#1: write 1.10 = 0x0003 3",
                    [] { return deviceLog([](FieldbusDevice& device) { device.setParameter(4, 1, 10, 3); }); }, false});
    // The object is read as index 28, subindex 2, and its value 0xAB is logged twice: as "0x00ab",
    // padded to four digits in lower case, and as the decimal 171. The first argument, 4, does not
    // show in the text.
    rows.push_back({"LoggedReadValue", "#1: read 28.2 = 0x00ab 171",
                    [] {
                        auto protocol = std::make_shared<FakeProtocol>();
                        protocol->setObject(28, 2, 0xAB);
                        return deviceLog(
                            [](FieldbusDevice& device) {
                                int32_t value = 0;
                                device.getParameter(4, 28, 2, &value);
                            },
                            protocol);
                    },
                    false});
    // A refused read logs no value. In its place stand the code, in hexadecimal and in decimal,
    // and the protocol's error text.
    rows.push_back({"LoggedRefusalCode", "#1: read 28.2 , 0x0005(5): refused",
                    [] {
                        return deviceLog(
                            [](FieldbusDevice& device) {
                                int32_t value = 0;
                                device.getParameter(4, 28, 2, &value);
                            },
                            std::make_shared<RefusingProtocol>());
                    },
                    false});
    // The line end belongs to the expected text, so nothing may follow "refused" on that line. The
    // interval of 4000 that was asked for is not part of it.
    rows.push_back({"LoggedNodeGuardIntervalRefusal", "#1: write NodeGuardInterval 0x0005(5): refused\n",
                    [] {
                        return deviceLog([](FieldbusDevice& device) { device.setNodeGuardInterval(4000); },
                                         std::make_shared<RefusingProtocol>());
                    },
                    false});
    // A device's getters and setters and its node-guard timing open scopes named after themselves.
    rows.push_back({"DeviceMemberScopes",
                    "setUniqueId('7') getUniqueId setIgnoreErrors getIgnoreErrors getVendorName getProductCode "
                    "getDeviceVersion getMotorType getSerialNumber getLastErrorCode getLastErrorString() =  "
                    "calcNodeGuardNextTelegram getNodeGuardNextTelegram ",
                    [] {
                        // The calls stand in the order of the expected text, which is compared as
                        // a whole: a missing, extra or misplaced scope makes the row fail.
                        const std::string trace = deviceLog([](FieldbusDevice& device) {
                            device.setUniqueId(7);
                            device.getUniqueId();
                            device.setIgnoreErrors(0);
                            device.getIgnoreErrors();
                            device.getVendorName();
                            device.getProductCode();
                            device.getDeviceVersion();
                            device.getMotorType();
                            device.getSerialNumber();
                            device.getLastErrorCode();
                            // This scope's name ends in a space of its own, "getLastErrorString()
                            // = ", and the separator adds another, which is why the expected text
                            // has two spaces there.
                            device.getLastErrorString();
                            device.calcNodeGuardNextTelegram();
                            device.getNodeGuardNextTelegram();
                        });
                        // The scopes opened, in order.
                        std::string scopes;
                        std::istringstream lines(trace);
                        for (std::string line; std::getline(lines, line);) {
                            const std::string entered = " entered";
                            // Lines that do not end in " entered", such as the scopes' exits, are
                            // skipped. The size is checked first, because the subtraction below it
                            // is unsigned and would wrap around for a shorter line. From "a|b|getX
                            // entered", 16 characters with the last "|" at 3, the four characters
                            // from position 4 are kept: "getX".
                            if (line.size() > entered.size() &&
                                line.compare(line.size() - entered.size(), entered.size(), entered) == 0)
                                scopes += line.substr(line.rfind('|') + 1, line.size() - entered.size() -
                                                                               line.rfind('|') - 1) +
                                          " ";
                        }
                        return scopes;
                    },
                    true});
    // The manager gives the list of protocols without a trace of its own.
    rows.push_back({"ProtocolListUntraced",
                    "DEBUG|FieldbusProtocol.cpp|getKnownProtocols entered\nDEBUG|FieldbusProtocol.cpp|getKnownProtocols "
                    "exit\nDEBUG|FieldbusProtocol.cpp|getKnownProtocols entered\nDEBUG|FieldbusProtocol.cpp|"
                    "getKnownProtocols exit\n",
                    [] {
                        // The manager is fetched before the recording starts, so that lines from
                        // its creation, if this is its first use, are not counted. Each of the two
                        // calls then accounts for one "entered" and one "exit" line, and any line
                        // of the manager's own would break the comparison.
                        CommunicationManager& manager = CommunicationManager::getInstance();
                        return traced([&] {
                            manager.getNumberOfFieldbusProtocols();
                            manager.getFieldbusProtocolName(1);
                        });
                    },
                    true});
    // Of the interfaces, Modbus TCP's settings reader alone opens a scope of its own.
    rows.push_back({"ReadSettingsTrace", "ModbusTCP ",
                    [] {
                        std::string scoped;
                        // All three names are tried and those whose trace has the scope are
                        // collected, so the row fails both when Modbus TCP's scope is missing and
                        // when another interface gains one. Each name is followed by a space,
                        // hence the one at the end of "ModbusTCP ".
                        for (const char* name : {"ModbusTCP", "TarvelinRS485", "ModbusRS485"}) {
                            const std::string trace =
                                traced([&] { FieldbusInterfaceFactory::create(WString(name)); });
                            // The interface's name is part of the scope's text, so the search is
                            // for "readSettings(ModbusTCP) entered" and the like.
                            if (trace.find(std::string("readSettings(") + name + ") entered") != std::string::npos)
                                scoped += std::string(name) + " ";
                        }
                        return scoped;
                    },
                    true});
    // Standard output, at every open of a port through the serial Modbus library.
    rows.push_back({"SerialLibraryFrequencyOnOpen", "rtulink: PerformanceFrequency = N Hz\n",
                    [] { return numberAsN(modbusRs485Open()); }, true});
    return rows;
}

// A read and a write that succeed report their result, as a failing one
// does, and so does the end of a device's guarding: each traces the report
// after its own scope.
class ComReports : public ModelTest {};

TEST_F(ComReports, SucceedingAccessesTraceTheirReport)
{
    qoma::com::ComPtr<qoma::com::ComObject<CFieldbusInterface>> object;
    ASSERT_EQ(qoma::com::ComObject<CFieldbusInterface>::create(object), S_OK);
    auto protocol = std::make_shared<FakeProtocol>();
    // The object that is read below has to exist in the protocol first.
    protocol->setObject(40, 1, 0x1234);
    object->setFieldbusInterface(std::make_unique<TestInterface>(protocol, 3));
    qoma::com::ComPtr<IFieldbusDevice> device;
    // The device is connected before the recording starts, with ASSERT because everything below
    // uses it.
    ASSERT_EQ(object->connectDeviceWithId(3, device.put()), S_OK);
    const std::string trace = traced([&] {
        LONG value = 0;
        EXPECT_EQ(device->get_Parameter(4, 40, 1, &value), S_OK);
        EXPECT_EQ(device->set_Parameter(4, 40, 1, 5), S_OK);
        // Guarding is ended on the same device, so the three calls give three pairs of scope and
        // report in one trace.
        EXPECT_EQ(object->disableNodeGuard(device.get()), S_OK);
    });
    std::size_t at = 0;
    // The report has the same text all three times, so finding it somewhere proves nothing. Each
    // search begins after the previous match, which ties every report to the call before it. Other
    // lines may stand in between.
    for (const char* scope : {"|get_Parameter(IDX:40,SIDX: 1) entered", "|updateErrorMessage entered",
                              "|set_Parameter(IDX:40,SIDX: 1VALUE:5) entered", "|updateErrorMessage entered",
                              "|disableNodeGuard entered", "|updateErrorMessage entered"}) {
        at = trace.find(scope, at);
        ASSERT_NE(at, std::string::npos) << scope << " not in its place in:\n" << trace;
        // Moves past the start of the match, so that one line cannot serve for two entries of the
        // list.
        ++at;
    }
}

TEST(QuotedTexts, EachShowsWhereItBelongs)
{
    // All rows run in this one test and process, in the order of the list. The checks are EXPECTs,
    // so a failing row does not keep the later ones from running.
    for (const QuotedText& row : quotedTexts()) {
        // Adds the row's name to each failure, which would otherwise not tell which of the rows it
        // came from.
        SCOPED_TRACE(row.name);
        // The action is run once and its text kept, since running it again for the failure message
        // would open the dialog or port a second time.
        const std::string shown = row.shows();
        if (row.whole)
            EXPECT_EQ(shown, row.text);
        else
            EXPECT_NE(shown.find(row.text), std::string::npos) << "\"" << row.text << "\" not in:\n" << shown;
    }
}

} // namespace
} // namespace modeltest

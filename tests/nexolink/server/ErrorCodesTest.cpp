// Every error code the component can report has its text in the shipped
// dictionaries, and the component knows the code by the time a client can
// meet it. The codes are read from the headers that name them, so a code
// added there without a text, or without being registered, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "fixtures/FifoFeeder.h"
#include "fixtures/TempFolder.h"

#include "common/ErrorHandler.h"
#include "common/XmlDom.h"
#include "environment/ErrorTextTable.h"
#include "flashtools/FlashExceptionTranslator.h"
#include "model/CommunicationManager.h"
#include "model/FieldbusDevice.h"
#include "model/FieldbusInterfaceFactory.h"
#include "model/ModelCodes.h"
#include "model/com/CCommunicationManager.h"
#include "model/com/CFieldbusDevice.h"
#include "model/com/CFieldbusInterface.h"
#include "protocols/ascii/FieldbusProtocolTarvelin.h"
#include "protocols/canopen/FieldbusProtocolCanOpenBase.h"
#include "protocols/modbus/FieldbusProtocolModbusBase.h"

namespace Nexolink {
namespace {

namespace fs = std::filesystem;
using corvane::ErrorHandler;
using corvane::WString;
using qoma::com::ComObject;
using qoma::com::ComPtr;

const fs::path kSource(QOMA_SOURCE_DIR);

// The headers that name error codes a client can meet: as component numbers
// (0x0401), as HRESULTs (0x80040401, in code or in what a member is
// documented to return) or as rows of the flash error table.
const char* const kErrorHeaders[] = {
    "nexolink/common/include/common/XmlDom.h",
    "nexolink/common/include/common/DebugManager.h",
    "nexolink/model/include/model/ModelCodes.h",
    "nexolink/model/include/model/FieldbusInterface.h",
    "nexolink/model/include/model/CommunicationManager.h",
    "nexolink/model/include/model/DialogSeam.h",
    "nexolink/model/com/include/model/com/CCommunicationManager.h",
    "nexolink/model/com/include/model/com/CFieldbusInterface.h",
    "nexolink/model/com/include/model/com/CFieldbusDevice.h",
    "nexolink/model/dialogs/include/model/dialogs/DialogIds.h",
    "nexolink/protocols/include/protocols/ProtocolErrors.h",
    "nexolink/flashtools/include/flashtools/FlashErrors.h",
};

// Named there, but no number of the dictionary: the device sets its own text.
const std::set<std::string> kOwnTextNames = {"kProtocolGone"};

// The protocols' last error codes: their texts come by protocol family from
// the protocol error dictionary, else from "errcodes.ini".
const char* const kLastErrorHeader = "nexolink/protocols/include/protocols/ProtocolErrors.h";
const char* const kProtocolFamilies[] = {FieldbusProtocolModbusBase::kErrorFamily,
                                         FieldbusProtocolCanOpenBase::kErrorFamily,
                                         FieldbusProtocolTarvelin::kErrorFamily};

struct Found {
    std::set<uint16_t> componentNumbers;
    std::set<uint16_t> lastErrorCodes;
};

std::string readSource(const char* relative)
{
    std::ifstream in(kSource / relative);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint16_t hexNumber(const std::string& digits)
{
    return static_cast<uint16_t>(std::stoul(digits, nullptr, 16));
}

// The codes of one header; every header names at least one.
void collect(const char* relative, Found& found)
{
    static const std::regex hresult(R"(0x8004([0-9A-Fa-f]{4}))");
    static const std::regex named(R"(constexpr\s+u?int(?:16|32)_t\s+(\w+)\s*=\s*0x([0-9A-Fa-f]{3,4})\b)");
    static const std::regex tableRow(R"(\{\s*FlashError::\w+\s*,\s*0x([0-9A-Fa-f]{4})\s*\})");
    const std::string text = readSource(relative);
    ASSERT_FALSE(text.empty()) << relative;
    const bool lastErrors = std::string(relative) == kLastErrorHeader;
    std::size_t count = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), hresult); it != std::sregex_iterator(); ++it) {
        const uint16_t number = hexNumber((*it)[1]);
        if (number != 0) found.componentNumbers.insert(number); // 0x80040000 is the base, no code
        ++count;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator(); ++it) {
        if (kOwnTextNames.count((*it)[1])) continue;
        (lastErrors ? found.lastErrorCodes : found.componentNumbers).insert(hexNumber((*it)[2]));
        ++count;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tableRow); it != std::sregex_iterator(); ++it) {
        found.componentNumbers.insert(hexNumber((*it)[1]));
        ++count;
    }
    EXPECT_GT(count, 0u) << relative << " names no code any more: is it still an error header?";
}

Found codesOfTheHeaders()
{
    Found found;
    for (const char* header : kErrorHeaders) collect(header, found);
    return found;
}

fs::path shippedXml()
{
    return fs::path(QOMA_PROGRAM_DIR) / "xml" / "EN";
}

// What registers the component's codes: the objects a client meets (the
// manager, an interface and a device with their COM objects, the flasher's
// errors, an XML document) are made once, as the component makes them.
void makeTheComponentsObjects()
{
    CommunicationManager::getInstance();
    corvane::XmlDom document{WString(), WString()};
    FlashExceptionTranslator::getInstance();
    FieldbusDevice device;
    const auto fieldbus = FieldbusInterfaceFactory::create(WString("ModbusTCP"));
    ASSERT_NE(fieldbus, nullptr);
    ComPtr<ComObject<CCommunicationManager>> manager;
    ComPtr<ComObject<CFieldbusInterface>> interfaceObject;
    ComPtr<ComObject<CFieldbusDevice>> deviceObject;
    ASSERT_EQ(ComObject<CCommunicationManager>::create(manager), S_OK);
    ASSERT_EQ(ComObject<CFieldbusInterface>::create(interfaceObject), S_OK);
    ASSERT_EQ(ComObject<CFieldbusDevice>::create(deviceObject), S_OK);
}

TEST(ErrorCodes, EveryCodeOfTheErrorHeadersHasItsShippedTextOnceTheComponentRuns)
{
    const Found found = codesOfTheHeaders();
    ASSERT_FALSE(found.componentNumbers.empty());
    ErrorHandler& handler = ErrorHandler::getInstance();
    ASSERT_TRUE(handler.loadErrorFile(WString::fromUtf8((shippedXml() / "Nexo_Err.xml").string())));
    makeTheComponentsObjects();
    for (const uint16_t number : found.componentNumbers) {
        SCOPED_TRACE(ErrorHandler::idText(number).toUtf8());
        // Returned without being registered: the handler's unknown-error text.
        if (number == ModelError::kNoProgressDialog) {
            EXPECT_EQ(handler.getErrorText(static_cast<int32_t>(0x80040000u | number)).toUtf8(),
                      "!! Unknown Error " + ErrorHandler::idText(number).toUtf8() + " !!");
            continue;
        }
        WString dictionaryText;
        EXPECT_TRUE(handler.lookupText(number, dictionaryText)) << "no text in Nexo_Err.xml";
        // Registered: the text a client is given is the dictionary's, not "!! Unknown Error".
        EXPECT_EQ(handler.getErrorText(static_cast<int32_t>(0x80040000u | number)).toUtf8(), dictionaryText.toUtf8());
    }
}

TEST(ErrorCodes, EveryLastErrorCodeOfTheProtocolsHasItsTextInEveryFamilyAndInErrcodesIni)
{
    const Found found = codesOfTheHeaders();
    ASSERT_FALSE(found.lastErrorCodes.empty());
    corvane::XmlDom dictionary(WString::fromUtf8((shippedXml() / "Protocol_Err.xml").string()), WString());
    ASSERT_TRUE(dictionary.parseFile(false));
    std::ifstream ini(kSource / "gui" / "data" / "errcodes.ini");
    const auto table = ErrorTextTable::parse(ini);
    for (const uint16_t code : found.lastErrorCodes) {
        const std::string id = "id=0x0000" + ErrorHandler::idText(code).toUtf8().substr(2);
        for (const char* family : kProtocolFamilies) {
            WString text;
            EXPECT_TRUE(dictionary.readValue(WString("Protocol/") + family + "/Label", WString::fromUtf8(id), text))
                << family << " " << id;
        }
        EXPECT_TRUE(table.count(code)) << "errcodes.ini lacks " << std::hex << code;
    }
}

// A FIFO in place of the component's "errcodes.ini" is not opened: the
// file counts as unreadable and the texts stay as they were.
TEST(ErrorCodes, AFifoInPlaceOfErrcodesIniIsNotRead)
{
    const qoma::testing::TempFolder folder("qoma-errcodes");
    const fs::path file = folder.path() / "errcodes.ini";
    const qoma::testing::FifoFeeder fifo(file, "[Errortext]\nE7FFE=E7FFE: from the FIFO\n");
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(ErrorTextTable::getInstance().fillFromFile(file.string()));
    EXPECT_NE(ErrorTextTable::getInstance().lookup(0x7FFE).toUtf8(), "E7FFE: from the FIFO");
}

} // namespace
} // namespace Nexolink

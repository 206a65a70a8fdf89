// The dictionaries and schemas shipped beside the component.

#include "nexolink/environment/EnvironmentTestSupport.h"

#include "common/XmlDom.h"

#include <gtest/gtest.h>

namespace Nexolink {
namespace {

namespace fs = std::filesystem;
using corvane::WString;
using corvane::XmlDom;
using testing::shippedXml;
using testing::TempFolder;
using testing::text;
using testing::writeText;

// Each dictionary is parsed with parseFile(true), the form that also checks the schema; the other
// tests here that read the dictionaries pass false and look only at content. The expectation does
// not stop the loop, so one bad dictionary still lets the next be checked.
TEST(ShippedData, EveryDictionaryValidatesAgainstItsSchema)
{
    for (const char* name : {"Nexo_Err.xml", "Nexo_Trans.xml", "Protocol_Err.xml"}) {
        // All names share one expectation, so the trace is what tells which dictionary failed.
        SCOPED_TRACE(name);
        XmlDom dom(text(shippedXml() / "EN" / name), WString());
        EXPECT_TRUE(dom.parseFile(true)) << dom.getLastErrorText().toUtf8();
    }
}

TEST(ShippedData, EveryDialogLabelHasAText)
{
    XmlDom dom(text(shippedXml() / "EN" / "Nexo_Trans.xml"), WString());
    ASSERT_TRUE(dom.parseFile(false));
    for (const char* key :
         {"LABEL_AUTOBAUD_RETRY", "LABEL_BAUDRATE", "LABEL_BAUDRATE_CAN", "LABEL_CAN_DONGLE", "LABEL_CLIENT_MAC_ID",
          "LABEL_COM_PORT", "LABEL_CONNECTION", "LABEL_CONNECTION_DATA", "LABEL_DEACTIVATE", "LABEL_DESTINATION_MAC_ID",
          "LABEL_DEVICE_ADDRESS", "LABEL_DNC_START_TIMEOUT", "LABEL_DONGLE_ID", "LABEL_DONT_SHOW",
          "LABEL_ERRORFLASHFILENAME", "LABEL_ETHERNET_PORT", "LABEL_FOUND", "LABEL_ID", "LABEL_INITIALIZE",
          "LABEL_IP_ADDRESS", "LABEL_MODBUS_ADDRESS", "LABEL_MODBUS_MULTIDROP", "LABEL_MODBUS_POINT_TO_POINT",
          "LABEL_NETWORKSCAN", "LABEL_NODEGUARD", "LABEL_NOT_FOUND", "LABEL_PARAMETER", "LABEL_PROTOCOL", "LABEL_RANGE",
          "LABEL_RANGEERROR", "LABEL_SCAN_PROGRESS", "LABEL_SELECT_PROTOCOL", "LABEL_SERIAL_PORT",
          "LABEL_VALUE_SECONDS",
          // "LABEL_" and the protocol name in upper case
          "LABEL_MODBUSRS485", "LABEL_DEVICENETCAN", "LABEL_TARVELINRS485", "LABEL_CANOPEN_UVO", "LABEL_CANOPEN_PYR",
          "LABEL_MODBUSTCP"}) {
        // A fresh string for each key, so that a failed read cannot pass the emptiness check below
        // with the text of the key before.
        WString value;
        EXPECT_TRUE(dom.readValue("Dictionary/Label", WString("id=") + key, value)) << key;
        EXPECT_FALSE(value.empty()) << key;
    }
}

TEST(ShippedData, TheFlashFileLabelKeepsItsSeparatorAfterTrimming)
{
    XmlDom dom(text(shippedXml() / "EN" / "Nexo_Trans.xml"), WString());
    ASSERT_TRUE(dom.parseFile(false));
    WString value;
    ASSERT_TRUE(dom.readValue("Dictionary/Label", "id=LABEL_ERRORFLASHFILENAME", value));
    EXPECT_NE(value.toUtf8().find("%V1%"), std::string::npos);
    // The label must begin with a no-break space, U+00A0. XML white space is only space, tab,
    // carriage return and line feed, so a trim of those leaves this character, while an ordinary
    // leading space would be lost.
    EXPECT_EQ(value[0], u'\u00a0');
}

TEST(ShippedData, ProtocolErrorTextsAreFoundByFamilyAndEightDigitId)
{
    XmlDom dom(text(shippedXml() / "EN" / "Protocol_Err.xml"), WString());
    ASSERT_TRUE(dom.parseFile(false));
    WString value;
    EXPECT_TRUE(dom.readValue("Protocol/Modbus/Label", "id=0x00000002", value));
    EXPECT_TRUE(dom.readValue("Protocol/CanOpen/Label", "id=0x06020000", value));
    // The id found under Modbus above must not be found under CanOpen: the element path takes part
    // in the search, not the id alone.
    EXPECT_FALSE(dom.readValue("Protocol/CanOpen/Label", "id=0x00000002", value));
}

TEST(ShippedData, TheSettingsSchemaAcceptsSettingsFilesAndOnlyThose)
{
    TempFolder folder;
    // The schema has to lie beside the XML files, because Other.xml below names it by a relative
    // location.
    fs::copy_file(shippedXml() / "LastSettings.xsd", folder.path() / "LastSettings.xsd");
    {
        // The writing document lives in a block of its own, so it is gone before the file is read
        // again. The temporary folder holds no LastSettings.xml yet, so the three values also show
        // that the path elements are created on demand.
        XmlDom settings(text(folder.path() / "LastSettings.xml"), text(folder.path() / "LastSettings.xsd"));
        ASSERT_TRUE(settings.writeValue("ComParameter/ModbusTCP/IpAddress", "192.168.0.5"));
        ASSERT_TRUE(settings.writeValue("ComParameter/ModbusTCP/NodeGuard/Enabled", "1"));
        ASSERT_TRUE(settings.writeValue("ComParameter/DeviceNetCan_NetworkScan/ScanRange", "1-63"));
        ASSERT_TRUE(settings.updateFile());
    }
    XmlDom written(text(folder.path() / "LastSettings.xml"), WString());
    EXPECT_TRUE(written.parseFile(true)) << written.getLastErrorText().toUtf8();

    // A well-formed file that refers to the settings schema but has the root element Other. Its
    // refusal shows that validation really takes place and that the success above is not given to
    // just anything.
    writeText(folder.path() / "Other.xml",
              "<Other xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' "
              "xsi:noNamespaceSchemaLocation='LastSettings.xsd'><A>1</A></Other>");
    XmlDom other(text(folder.path() / "Other.xml"), WString());
    EXPECT_FALSE(other.parseFile(true));
}

} // namespace
} // namespace Nexolink

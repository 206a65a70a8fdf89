#include "StandInLibrary.h"
#include "qoma/simvendor/StandInHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using qoma::test::exportedNames;
using qoma::test::StandInLibrary;
using Names = std::set<std::string>;

// Works in both directions: a missing name fails the lookup and the comparison, and an extra
// export fails the comparison. A new hook or entry point therefore has to be added to its list
// here.
TEST(StandInExportsTest, EachLibraryExportsExactlyItsEntryPointsAndHooks)
{
    struct Case {
        const char* file;
        Names names;
    };
    const Case cases[] = {
        {"libCanApi2.so",
         {"CAN_GetHwParam", "CAN_GetNetParam", "CAN_RegisterNet", "CAN_RemoveNet", "CAN_ConnectToNet",
          "CAN_DisconnectFromNet", "CAN_RegisterClient", "CAN_RemoveClient", "CAN_Write", "CAN_Read",
          "CAN_GetSystemTime", "CAN_SetClientParam", "CAN_RegisterMsg", "qomasim_canapi2_fail",
          "qomasim_canapi2_call_log", "qomasim_canapi2_reset", "qomasim_canapi2_set_hardware",
          "qomasim_canapi2_inject"}},
        {"libvcinpl.so",
         {"vciGetVersion",         "vciInitialize",           "vciEnumDeviceOpen",     "vciEnumDeviceNext",
          "vciFormatError",        "vciEnumDeviceClose",      "vciDeviceOpen",         "vciDeviceClose",
          "canControlOpen",        "canControlClose",         "canControlInitialize",  "canControlStart",
          "canControlGetStatus",   "canControlSetAccFilter",  "canChannelOpen",        "canChannelClose",
          "canChannelInitialize",  "canChannelActivate",      "canChannelGetStatus",   "canChannelPeekMessage",
          "canChannelPostMessage", "canChannelSendMessage",   "canChannelReadMessage", "canChannelWaitRxEvent",
          "qomasim_vcinpl_fail",   "qomasim_vcinpl_call_log", "qomasim_vcinpl_reset",  "qomasim_vcinpl_set_devices",
          "qomasim_vcinpl_inject"}},
        {"libDNC.so",
         {"DNC_Init", "DNC_RegisterEventCallback", "DNC_Start", "DNC_Stop", "DNC_OpenExplCnxn", "DNC_CloseExplCnxn",
          "DNC_SendExplRequest", "DNC_GetResponse", "DNC_GetCipErrorDescription", "qomasim_dnc_fail",
          "qomasim_dnc_call_log", "qomasim_dnc_reset", "qomasim_dnc_event", "qomasim_dnc_response_length",
          "qomasim_dnc_description", "qomasim_dnc_response_timeout", "qomasim_dnc_is_started"}},
    };
    for (const auto& c : cases) {
        StandInLibrary library(c.file);
        ASSERT_TRUE(library.loaded()) << c.file;
        // dlsym also searches the libraries that this one depends on, so a name found here need
        // not be defined in it. The comparison below settles that.
        for (const auto& name : c.names) EXPECT_NE(library.symbol(name.c_str()), nullptr) << c.file << " " << name;
        EXPECT_EQ(exportedNames(library.path()), c.names) << c.file;
    }
}

// Copies the object as it lies in memory, padding included. T must be trivially copyable.
template <typename T>
std::vector<std::uint8_t> bytesOf(const T& record)
{
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

TEST(VendorRecordLayoutTest, DeviceNetRecordsArePackedLittleEndian)
{
    DncExplicitRequest request{};
    request.macId = 5;
    request.service = 0x10;
    request.classId = 0x0102;
    request.instance = 1;
    request.attribute = 0x0306;
    request.reserved = 0xFFFF;
    request.data[0] = 0xAA;
    // The last data byte. The five header fields take 10 bytes, so it lies at offset 10 + 511 =
    // 521.
    request.data[511] = 0xBB;
    request.dataLength = 0x0200;
    const auto bytes = bytesOf(request);
    // 10 header bytes, 512 data bytes and a 2-byte length make 524, which leaves no room for
    // padding.
    ASSERT_EQ(bytes.size(), 524u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 11),
              (std::vector<std::uint8_t>{5, 0x10, 0x02, 0x01, 0x01, 0x00, 0x06, 0x03, 0xFF, 0xFF, 0xAA}));
    EXPECT_EQ(bytes[521], 0xBB);
    // The length 0x0200 follows the data, low byte first: 0x00 and then 0x02.
    EXPECT_EQ(bytes[522], 0x00);
    EXPECT_EQ(bytes[523], 0x02);

    DncExplicitResponse response{};
    response.generalStatus = 0x16;
    response.data[0] = 0x34;
    response.dataLength = 0x0102;
    const auto answer = bytesOf(response);
    // Data starts at offset 2 and runs for 512 bytes, so the length is at 514 and the record ends
    // at 516.
    ASSERT_EQ(answer.size(), 516u);
    EXPECT_EQ(answer[0], 0x16);
    EXPECT_EQ(answer[2], 0x34);
    EXPECT_EQ(answer[514], 0x02);
    EXPECT_EQ(answer[515], 0x01);
}

TEST(VendorRecordLayoutTest, CanMessageRecords)
{
    CanApi2Msg peak{};
    peak.id = 0x605;
    peak.msgType = CANAPI2_MSGTYPE_STANDARD;
    peak.len = 8;
    peak.data[0] = 0x40;
    peak.data[7] = 0x77;
    const auto p = bytesOf(peak);
    // The id takes bytes 0 to 3, the type byte 4, the length byte 5 and the data bytes 6 to 13.
    // Two more bytes complete the 16.
    ASSERT_EQ(p.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(p.begin(), p.begin() + 7),
              (std::vector<std::uint8_t>{0x05, 0x06, 0, 0, 0, 8, 0x40}));
    EXPECT_EQ(p[13], 0x77);

    VciCanMessage ixxat{};
    ixxat.id = 0x585;
    ixxat.info = VCI_CAN_INFO_WITH_DLC(8);
    ixxat.data[0] = 0x43;
    const auto x = bytesOf(ixxat);
    // The id is at offset 4, info at 8 and the data at 12, which gives 12 + 8 = 20 bytes.
    ASSERT_EQ(x.size(), 20u);
    EXPECT_EQ(std::vector<std::uint8_t>(x.begin(), x.begin() + 13),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0x85, 0x05, 0, 0, 0, 0, 0x08, 0, 0x43}));
    // The length sits in info from bit 16 up: 0x000C0000 >> 16 is 12. The macro does not cap it at
    // 8, so code that copies data by it has to.
    EXPECT_EQ(VCI_CAN_INFO_DLC(0x000C0000u), 12u) << "the field holds more than 8";
}

TEST(VendorRecordLayoutTest, VciDeviceInformationRecord)
{
    VciDeviceInfo info{};
    info.vciId.value = 0x0102030405060708ULL;
    std::strcpy(info.uniqueHardwareId, "HW000042");
    std::strcpy(info.manufacturer, "Maker");
    const auto bytes = bytesOf(info);
    ASSERT_EQ(bytes.size(), 304u);
    // The id is stored low byte first, so its last digits, 08, are at offset 0 and its first, 01,
    // at offset 7.
    EXPECT_EQ(bytes[0], 0x08);
    EXPECT_EQ(bytes[7], 0x01);
    // The record was zeroed, so the text read from offset 32 ends at its own terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[32])), "HW000042");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[176])), "Maker");
}

} // namespace

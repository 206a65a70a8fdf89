// Object address texts in each protocol's form and back.
#include "core/AddressTexts.h"
#include "core/AppState.h"
#include "core/services/CommunicationManagerServices.h"

#include <QLocale>

#include "support/RowNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qoma::guitest::PrintTo;

using namespace qoma::gui::Util;

struct TextCase {
    const char* name;
    const char16_t* protocol;
    qint16 index;
    qint16 subindex;
    const char* expected;
};

class ObjectAddressText : public testing::TestWithParam<TextCase> {};

TEST_P(ObjectAddressText, WritesTheProtocolsForm)
{
    const auto& c = GetParam();
    EXPECT_EQ(objectAddressText(c.protocol, c.index, c.subindex).toStdString(), c.expected);
}

// DeviceNet adds 100 to the index to get the class: 32667 gives 32767, the highest 16-bit value.
// One index more no longer fits, and index and subindex both fall to zero, which is written as
// 100.1.0. A protocol name that is not recognised gets the plain index.subindex form.
const TextCase kTextCases[] = {
    {"ModbusRs485Register", u"ModbusRS485", 1, 10, "276"},
    {"ModbusTcpRegister", u"ModbusTCP", 22, 10, "5652"},
    {"ModbusNegativeIndex", u"ModbusRS485", -1, 0, "-256"},
    {"DeviceNetClassInstanceAttribute", u"DeviceNetCan", 1, 10, "101.1.10"},
    {"DeviceNetHighestIndex", u"DeviceNetCan", 32667, 1, "32767.1.1"},
    {"DeviceNetIndexBeyondTheClassRange", u"DeviceNetCan", 32668, 5, "100.1.0"},
    {"CanOpenIndexDotSubindex", u"CanOpen_UVO", 1, 10, "1.10"},
    {"TarvelinIndexDotSubindex", u"TarvelinRS485", 1, 10, "1.10"},
    {"UnknownProtocol", u"", 4108, 0, "4108.0"},
};

INSTANTIATE_TEST_SUITE_P(Table, ObjectAddressText, testing::ValuesIn(kTextCases), qoma::test::RowName());

struct ParseCase {
    const char* name;
    const char16_t* text;
    qint16 index;
    qint16 subindex;
};

class ParseObjectAddress : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseObjectAddress, ReadsAnyFormOrGivesZero)
{
    // Starting from -7 shows that a refused text really writes zeros to both outputs and does not
    // leave them as they were.
    qint16 index = -7;
    qint16 subindex = -7;
    parseObjectAddress(GetParam().text, index, subindex);
    EXPECT_EQ(index, GetParam().index);
    EXPECT_EQ(subindex, GetParam().subindex);
}

// CANopen texts are hexadecimal with an offset of 0x3000, so 3016:0b is index 0x16 = 22 and
// subindex 11. The dotted and CANopen forms refuse what falls outside their range, but a bare
// register does not refuse index 0: 5 gives 0 and 5 / 2 = 2.
const ParseCase kParseCases[] = {
    {"DeviceNet", u"101.1.10", 1, 10},
    {"DeviceNetIndexZeroRefused", u"100.1.5", 0, 0},
    {"DeviceNetNothingAfter", u"101.1.", 0, 0},
    {"DeviceNetAttributeNoNumber", u"101.1.x", 0, 0},
    {"CanOpen", u"3001:0A", 1, 10},
    {"CanOpenLowerCase", u"3016:0b", 22, 11},
    {"CanOpenIndexBelowOffsetRefused", u"2FFF:01", 0, 0},
    {"CanOpenColonLast", u"3001:", 0, 0},
    {"CanOpenSubindexLastFourDigits", u"3001:12340001", 1, 1},
    {"IndexDotSubindex", u"1.10", 1, 10},
    {"IndexDotSubindexRoundedDown", u"22.10.9", 22, 10},
    {"SubindexZeroRefused", u"4108.0", 0, 0},
    {"PointLast", u"1.", 0, 0},
    {"IndexBeyondShortRefused", u"40000.1", 0, 0},
    {"Register", u"276", 1, 10},
    {"OddRegister", u"5653", 22, 10},
    {"RegisterWithoutRefusal", u"5", 0, 2},
    {"NegativeRegister", u"-256", -1, 0},
    {"RegisterIndexBeyondShort", u"8388608", 0, 0},
    {"RegisterBeyond32Bits", u"5000000000", 0, 0},
    {"Letters", u"abc", 0, 0},
    {"Empty", u"", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ParseObjectAddress, testing::ValuesIn(kParseCases), qoma::test::RowName());

TEST(RegisterNumbers, ObjectToRegisterAndBack)
{
    EXPECT_EQ(objectToRegister(22, 10), 5652);
    // A negative index works the same way: -1 * 256 + 2 * 2 = -252.
    EXPECT_EQ(objectToRegister(-1, 2), -252);
    struct Case {
        qint32 reg;
        qint16 index;
        qint16 subindex;
    };
    // An odd register belongs to the object just below it: 5653 is 22 * 256 + 21, and 21 / 2 gives
    // subindex 10. The index must fit 16 bits, so 8388608 (index 32768) and -8388864 (index
    // -32769) both give zeros.
    const Case cases[] = {{5652, 22, 10}, {5653, 22, 10},        {0, 0, 0},
                          {255, 0, 127},  {8388607, 32767, 127}, {8388608, 0, 0},
                          {-256, -1, 0},  {-8388608, -32768, 0}, {-8388864, 0, 0}};
    for (const auto& c : cases) {
        qint16 index = -7;
        qint16 subindex = -7;
        registerToObject(c.reg, index, subindex);
        EXPECT_EQ(index, c.index) << c.reg;
        EXPECT_EQ(subindex, c.subindex) << c.reg;
    }
    EXPECT_EQ(addressTextToRegister(u"22.10"), 5652);
    EXPECT_EQ(addressTextToRegister(u"122.1.10"), 5652);
    // The parser refuses subindex 0, so the register is 0 and not 4108 * 256.
    EXPECT_EQ(addressTextToRegister(u"4108.0"), 0);
}

TEST(AddressTextLocale, DecimalPartsFollowTheUsersLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    qint16 index = 0;
    qint16 subindex = 0;
    parseObjectAddress(u"276,4", index, subindex); // a register number with a German decimal comma
    EXPECT_EQ(index, 1);
    EXPECT_EQ(subindex, 10);
    // The default locale is process-wide, so it is put back for the tests that follow. The checks
    // above are EXPECTs, which do not return early and skip this.
    QLocale::setDefault(before);
}

class ManagerDouble : public qoma::gui::CommunicationManagerServices {
public:
    QString protocolName() override
    {
        ++reads;
        return name;
    }
    QString name;
    int reads = 0;
};

TEST(AddressTextProtocol, ReadsTheCurrentProtocolOnEveryCall)
{
    qoma::gui::AppState state;
    // Without a communication manager the plain index.subindex form is used.
    EXPECT_EQ(objectAddressText(state, 1, 10), "1.10");
    ManagerDouble manager;
    state.gCommunicationManager = &manager;
    manager.name = QStringLiteral("ModbusRS485");
    EXPECT_EQ(objectAddressText(state, 1, 10), "276");
    manager.name = QStringLiteral("DeviceNetCan");
    EXPECT_EQ(objectAddressText(state, 1, 10), "101.1.10");
    EXPECT_EQ(registerAddressText(state, 5653), "122.1.10");
    // One read for each of the three calls made with a manager set; a cached name would have
    // missed the change to DeviceNet.
    EXPECT_EQ(manager.reads, 3);
}

} // namespace

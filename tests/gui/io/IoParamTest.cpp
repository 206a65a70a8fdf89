// The IO parameter model over the servo sample's list and the simulated
// drive: bit tests by data type, the function parameters' names, and the
// words a drive lacks read as 0 instead of being read unguarded.
#include "io/IoDriveFixture.h"
#include "io/IoModel.h"

namespace qoma::guitest {
namespace {

using namespace gui;

struct BitRow {
    const char* name;
    const char* type;
    // A double holds both the negative signed values and 2147483648, which is one past the largest
    // signed 32-bit number, without rounding.
    double value;
    int bit;
    bool expected;
};

class BitTest : public ::testing::TestWithParam<BitRow> {};

// The value is tested as a word of the named type's width, not as a sign-extended number. As
// INT16, -1 is 0xFFFF, so bit 15 is set but bit 16 is clear. As INT32, -2 is 0xFFFFFFFE, so bit 31
// is set.
TEST_P(BitTest, ReadsTheBitOfTheWordItsTypeHolds)
{
    const BitRow& row = GetParam();
    EXPECT_EQ(bitOfValue(row.value, QString::fromLatin1(row.type), row.bit), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Types, BitTest,
                         ::testing::Values(BitRow{"Unsigned16Top", "UINT16", 32768, 15, true},
                                           BitRow{"Unsigned16Low", "UINT16", 32768, 14, false},
                                           BitRow{"Signed16MinusOne", "INT16", -1, 15, true},
                                           BitRow{"Signed16PastTheWord", "INT16", -1, 16, false},
                                           BitRow{"Unsigned32Top", "UINT32", 2147483648.0, 31, true},
                                           BitRow{"Signed32Sign", "INT32", -2, 31, true},
                                           BitRow{"PastThirtyTwoBits", "INT32", -1, 32, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class IoModelTest : public ::testing::Test, public IoDriveFixture {};

TEST_F(IoModelTest, FunctionParametersBindTheFirstNameTheListKnows)
{
    IoModel model;
    model.InitIOFuncParam(list);
    EXPECT_EQ(model.gIoFuncIn[3].mObjID, QStringLiteral("IOF_FUNCLI3"));
    // Input 2 and output 2 bind the same name, since that one parameter serves both directions.
    EXPECT_EQ(model.gIoFuncIn[2].mObjID, QStringLiteral("IOF_FUNCLIO2"));
    EXPECT_EQ(model.gIoFuncOut[2].mObjID, QStringLiteral("IOF_FUNCLIO2"));
    EXPECT_EQ(model.gIoFuncIn[10].mObjID, QStringLiteral("IOF_FUNCXLI2"));
    ASSERT_NE(model.gIoFuncIn[10].mPar, nullptr);
    // None known: the last name tried, no parameter, "---".
    EXPECT_EQ(model.gIoFuncIn[4].mObjID, QStringLiteral("IOF_FUNCLIO4"));
    EXPECT_EQ(model.gIoFuncIn[4].mPar, nullptr);
    EXPECT_EQ(model.gIoFuncIn[4].getIoValueAsString(), QStringLiteral("---"));
    EXPECT_EQ(model.gIoFuncIn[12].mObjID, QStringLiteral("IOF_FUNCXLI4"));
}

TEST_F(IoModelTest, ARowWhoseWordsTheDriveLacksReadsZeroAndIsNotForceable)
{
    // Mask 0x0004 has only bit 2 set, the bit given to the row below, so the mask itself would
    // report this row as forced.
    setObject("IO_DINFORCEMSK", 0x0004);
    forget("IO_DINGET");
    forget("IO_DINFORCECNF");
    IoModel model;
    model.InitIOFuncParam(list);
    DigIO& row = model.digIO(1);
    row.mbIsInput = true;
    row.miBit = 2;
    row.mbBit = 2;
    // Preset to true so that the false expected below can only come from the refresh.
    row.mbIOfConf = true;
    model.RefreshDigIO(1);
    EXPECT_FALSE(row.mbIOval);
    EXPECT_FALSE(row.mbIOfConf);
    // A bit test of an absent word reads 0 without traffic.
    drive.clearAccessLog();
    EXPECT_FALSE(model.gDigIoParam().InGet.iGetBit(2, true));
    EXPECT_TRUE(drive.accessLog().empty());
}

TEST_F(IoModelTest, AnOutputWithoutTheEnableWordCountsAsEnabled)
{
    // The name must go before InitIOFuncParam binds the model to the list.
    forget("IO_DOUTENABLE");
    IoModel model;
    model.InitIOFuncParam(list);
    DigIO& row = model.digIO(1);
    row.mbIsOutput = true;
    model.RefreshDigIO(1);
    EXPECT_TRUE(row.mbDigOutEnable);
    // The output's function text comes from the output table at the row's own number, here 1.
    EXPECT_EQ(row.msDigFuncIO, model.gIoFuncOut[1].getIoValueAsString());
}

TEST_F(IoModelTest, ReadingTheWordsStopsAtTheFirstFailedRead)
{
    IoModel model;
    model.InitIOFuncParam(list);
    int reads = 0;
    // The hook counts each access and switches the exception on at the third, so two reads succeed
    // first.
    access.onAccess = [&](qint16, qint16) {
        if (++reads == 3) {
            sim::FaultSwitches faults;
            faults.exceptionCode = 4;
            drive.setFaults(faults);
        }
    };
    EXPECT_FALSE(model.gDigIoParam().ReadIOParam());
    // The fault stays on and a failed access still counts, so carrying on after the failure would
    // give 4 or more.
    EXPECT_EQ(reads, 3);
}

} // namespace
} // namespace qoma::guitest

// Interface infos made from hardware interfaces: what they copy, and how a
// bad number, a missing out argument, missing hardware and a failed object
// creation are reported.
#include <gtest/gtest.h>

#include "com/Bstr.h"
#include "com/ErrorInfo.h"
#include "fixtures/RowNames.h"
#include "hardware/HardwareInterface.h"
#include "model/com/CInterfaceInfo.h"

namespace Nexolink {
namespace {

using qoma::com::Bstr;
using qoma::com::ComObject;
using qoma::com::ComPtr;
using qoma::test::PrintTo;

// A piece of hardware with the three values an info copies.
class FakeHardware : public HardwareInterface {
public:
    // The three values are members of the base class, so they are assigned in the body; a
    // constructor's initializer list cannot name inherited members.
    FakeHardware(const char* shown, const char* toOpen, int32_t id)
    {
        name = shown;
        nameToOpen = toOpen;
        uniqueId = id;
    }
    // The overrides give fixed answers and touch no real port. The tests look only at the three
    // values set in the constructor.
    int32_t getAvailableInterfaces(std::vector<std::shared_ptr<HardwareInterface>>&) override { return 0; }
    int32_t openInterface() override { return 1; }
    int32_t closeInterface() override { return 1; }

protected:
    TransportResult transfer(const GenericParameters&, GenericParameters&) override
    {
        return TransportResult::failed();
    }
};

// A marker that is neither null nor a real object and must not be dereferenced. With it a test can
// tell a result that was set to null from one that was left alone.
IInterfaceInfo* const kUntouched = reinterpret_cast<IInterfaceInfo*>(0x1);

struct Described {
    std::string name;
    std::string nameToOpen;
    LONG uniqueId = 0;
};

// Reads all three properties through the interface, as a client would. It uses EXPECT, so one
// failing getter is reported and the others are still read.
Described read(IInterfaceInfo& info)
{
    Described seen;
    Bstr text;
    EXPECT_EQ(info.get_name(text.out()), S_OK);
    seen.name = text.utf8();
    EXPECT_EQ(info.get_nameToOpen(text.out()), S_OK);
    seen.nameToOpen = text.utf8();
    EXPECT_EQ(info.get_uniqueId(&seen.uniqueId), S_OK);
    return seen;
}

class InterfaceInfoList : public ::testing::Test {
protected:
    // With two entries the valid numbers are 1 and 2, and 3 is the first one past the end. The
    // negative id would show an unsigned conversion or a range check on the way out.
    CInterfaceInfo::HardwareList hardware{std::make_shared<FakeHardware>("COM1", "/dev/ttyS0", 1),
                                          std::make_shared<FakeHardware>("PCAN-USB 2", "usb:2", -7)};
};

TEST_F(InterfaceInfoList, EntriesAreNumberedFromOne)
{
    ComPtr<IInterfaceInfo> first, second, again;
    ASSERT_EQ(CInterfaceInfo::describeEntry(hardware, 1, first.put()), S_OK);
    ASSERT_EQ(CInterfaceInfo::describeEntry(hardware, 2, second.put()), S_OK);
    // The same entry is asked for a second time while the first result is still held, so equal
    // pointers would mean a shared object.
    ASSERT_EQ(CInterfaceInfo::describeEntry(hardware, 2, again.put()), S_OK);
    const Described one = read(*first.get());
    EXPECT_EQ(one.name, "COM1");
    EXPECT_EQ(one.nameToOpen, "/dev/ttyS0");
    EXPECT_EQ(one.uniqueId, 1);
    const Described two = read(*second.get());
    EXPECT_EQ(two.name, "PCAN-USB 2");
    EXPECT_EQ(two.nameToOpen, "usb:2");
    EXPECT_EQ(two.uniqueId, -7); // handed out unchanged
    // Two reads give two snapshots with equal values.
    EXPECT_NE(second.get(), again.get());
    EXPECT_EQ(read(*again.get()).uniqueId, -7);
}

TEST_F(InterfaceInfoList, ASnapshotOutlivesItsHardware)
{
    ComPtr<IInterfaceInfo> info;
    ASSERT_EQ(CInterfaceInfo::describeEntry(hardware, 1, info.put()), S_OK);
    // The list holds the only references the test has to the hardware, so the name read next must
    // come from the info's own copy.
    hardware.clear();
    EXPECT_EQ(read(*info.get()).name, "COM1");
}

struct BadNumber {
    const char* name;
    LONG number;
};

class InterfaceInfoBadNumber : public InterfaceInfoList, public ::testing::WithParamInterface<BadNumber> {};

// The pointer starts as the marker, so the null found afterwards was written by the failing call.
// A caller can then test the pointer without looking at the result code.
TEST_P(InterfaceInfoBadNumber, IsAnInvalidArgumentWithANullResult)
{
    IInterfaceInfo* info = kUntouched;
    EXPECT_EQ(CInterfaceInfo::describeEntry(hardware, GetParam().number, &info), E_INVALIDARG);
    EXPECT_EQ(info, nullptr);
}

// The values lie on both sides of the valid range. Zero is the one a caller counting from zero
// would pass, and the largest LONG checks the upper limit far from the end.
INSTANTIATE_TEST_SUITE_P(Numbers, InterfaceInfoBadNumber,
                         ::testing::Values(BadNumber{"Zero", 0}, BadNumber{"Negative", -1},
                                           BadNumber{"OnePastTheEnd", 3}, BadNumber{"Largest", 0x7FFFFFFF}),
                         qoma::test::RowName());

// Number 1 is the lowest valid number, yet an empty list refuses it like any other number past the
// end.
TEST_F(InterfaceInfoList, AnEmptyListHasNoEntry)
{
    IInterfaceInfo* info = kUntouched;
    EXPECT_EQ(CInterfaceInfo::describeEntry({}, 1, &info), E_INVALIDARG);
    EXPECT_EQ(info, nullptr);
}

// Each way of making an info checks its own out argument, and so does each getter. The getters
// need a real object, so one is made in between.
TEST_F(InterfaceInfoList, NullOutArgumentsAreRefused)
{
    EXPECT_EQ(CInterfaceInfo::describeEntry(hardware, 1, nullptr), E_POINTER);
    EXPECT_EQ(CInterfaceInfo::describeSelected(hardware.front().get(), nullptr), E_POINTER);
    EXPECT_EQ(CInterfaceInfo::describe(*hardware.front(), nullptr), E_POINTER);
    ComPtr<IInterfaceInfo> info;
    ASSERT_EQ(CInterfaceInfo::describe(*hardware.front(), info.put()), S_OK);
    EXPECT_EQ(info->get_name(nullptr), E_POINTER);
    EXPECT_EQ(info->get_nameToOpen(nullptr), E_POINTER);
    EXPECT_EQ(info->get_uniqueId(nullptr), E_POINTER);
}

// Two cases of absent hardware with different rules. No selection is a normal state: the call
// succeeds and does not write the result, so the caller must set its pointer to null beforehand.
TEST(SelectedInterfaceInfo, NoneSelectedIsNoFailureAndLeavesTheResultAlone)
{
    IInterfaceInfo* info = kUntouched;
    EXPECT_EQ(CInterfaceInfo::describeSelected(nullptr, &info), S_OK);
    EXPECT_EQ(info, kUntouched);
    // An empty entry of a list is no hardware to describe.
    info = kUntouched;
    // The list has one entry and number 1 is in range, so this is not an invalid argument. The
    // entry itself is empty, which is a failure, and the result is set to null.
    EXPECT_EQ(CInterfaceInfo::describeEntry({nullptr}, 1, &info), E_FAIL);
    EXPECT_EQ(info, nullptr);
}

TEST(SelectedInterfaceInfo, DescribesTheSelectedHardware)
{
    // The hardware is a local object passed by plain pointer, so describing a selection must not
    // take ownership of it.
    FakeHardware selected("Ethernet", "192.168.0.7", 42);
    ComPtr<IInterfaceInfo> info;
    ASSERT_EQ(CInterfaceInfo::describeSelected(&selected, info.put()), S_OK);
    EXPECT_EQ(read(*info.get()).nameToOpen, "192.168.0.7");
}

// Takes the place of the function that describe uses to create its object, and leaves the pointer
// empty as a real failure would.
HRESULT failToMake(ComPtr<ComObject<CInterfaceInfo>>&)
{
    return E_OUTOFMEMORY;
}

TEST(InterfaceInfoCreation, AFailureIsReportedAndNothingHandedOut)
{
    FakeHardware hardware("COM1", "/dev/ttyS0", 1);
    IInterfaceInfo* info = kUntouched;
    // The creator's code is passed on unchanged, and the marker must have been replaced by null
    // although no object was made.
    EXPECT_EQ(CInterfaceInfo::describe(hardware, &info, &failToMake), E_OUTOFMEMORY);
    EXPECT_EQ(info, nullptr);
}

TEST(InterfaceInfoCreation, IsReachedThroughIDispatchAsWell)
{
    FakeHardware hardware("COM3", "/dev/ttyUSB0", 3);
    ComPtr<IInterfaceInfo> info;
    ASSERT_EQ(CInterfaceInfo::describe(hardware, info.put()), S_OK);
    // Scripting clients have no interface definition, so they look up the property by name and get
    // the value in a variant. A LONG property has to arrive as VT_I4.
    ComPtr<IDispatch> script = info.as<IDispatch>();
    ASSERT_TRUE(script);
    qoma::com::Variant result;
    ASSERT_EQ(qoma::com::invokeByName(script.get(), u"uniqueId", DISPATCH_PROPERTYGET, std::span<VARIANT>(), &result),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 3);
    // No error info support: the class reports none.
    EXPECT_FALSE(info.as<ISupportErrorInfo>());
}

} // namespace
} // namespace Nexolink

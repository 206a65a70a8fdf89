// Calls through IDispatch by name reach the right vtable member with the
// arguments in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "typelib/Nexolink.h"

using namespace Nexolink;
using qoma::com::Variant;
using ::testing::_;
using ::testing::DoAll;
using ::testing::Return;
using ::testing::SetArgPointee;

namespace {

// Base for mocks that live on the test's stack. The counts are constant and Release deletes
// nothing, so unbalanced AddRef and Release calls can't end the object's life; the test's scope
// does. QueryInterface refuses every interface, even IUnknown, and leaves the out pointer
// untouched.
template <class Base>
class StackObject : public Base {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// DispatchImpl supplies the IDispatch side, and the mocked methods are the vtable members a call
// by name has to land on. A call that reaches a wrong member leaves the expected one unmet, which
// gmock reports when the mock is destroyed.
class MockManager : public StackObject<qoma::com::DispatchImpl<ICommunicationManager>> {
public:
    MOCK_METHOD(HRESULT, get_versionstring, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_protocolName, (BSTR*), (override));
    MOCK_METHOD(HRESULT, put_protocolName, (BSTR), (override));
    MOCK_METHOD(HRESULT, get_numberOfInterfaceInfos, (BSTR, LONG*), (override));
    MOCK_METHOD(HRESULT, create_emptyFieldbusInterface, (IFieldbusInterface**), (override));
    MOCK_METHOD(HRESULT, get_numberOfFieldbusInterfaces, (LONG*), (override));
    MOCK_METHOD(HRESULT, get_dataPath, (BSTR*), (override));
    MOCK_METHOD(HRESULT, put_dataPath, (BSTR), (override));
    MOCK_METHOD(HRESULT, get_DebugManager, (IDebugManager**), (override));
    MOCK_METHOD(HRESULT, get_numberOfFieldbusProtocols, (LONG*), (override));
    MOCK_METHOD(HRESULT, get_fieldbusProtocolName, (LONG, BSTR*), (override));
    MOCK_METHOD(HRESULT, get_lastSettingsPath, (BSTR*), (override));
    MOCK_METHOD(HRESULT, put_lastSettingsPath, (BSTR), (override));
    MOCK_METHOD(HRESULT, get_errorTextFor, (LONG, BSTR*), (override));
    MOCK_METHOD(HRESULT, get_interfaceInfo, (LONG, IInterfaceInfo**), (override));
    MOCK_METHOD(HRESULT, create_emptyNetworkScanFieldbusInterface, (IFieldbusInterface**), (override));
    MOCK_METHOD(HRESULT, displaySelectProtocolDialog, (BSTR, BSTR*), (override));
    MOCK_METHOD(HRESULT, get__NewEnum, (IUnknown**), (override));
};

class MockDevice : public StackObject<qoma::com::DispatchImpl<IFieldbusDevice>> {
public:
    MOCK_METHOD(HRESULT, get_vendorName, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_productCode, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_deviceVersion, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_Parameter, (SHORT, SHORT, SHORT, LONG*), (override));
    MOCK_METHOD(HRESULT, set_Parameter, (SHORT, SHORT, SHORT, LONG), (override));
    MOCK_METHOD(HRESULT, get_uniqueId, (LONG*), (override));
    MOCK_METHOD(HRESULT, get_ignoreErrors, (LONG*), (override));
    MOCK_METHOD(HRESULT, put_ignoreErrors, (LONG), (override));
    MOCK_METHOD(HRESULT, startUpload, (), (override));
    MOCK_METHOD(HRESULT, stopUpload, (), (override));
    MOCK_METHOD(HRESULT, get_uploadBuffer, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_uploadErrorText, (LONG, BSTR*), (override));
    MOCK_METHOD(HRESULT, get_lastErrorCode, (LONG*), (override));
    MOCK_METHOD(HRESULT, get_lastErrorString, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_motorType, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_serialNumber, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_deviceDate, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_familyCode, (BSTR*), (override));
    MOCK_METHOD(HRESULT, get_flashCompatibilityValue, (LONG*), (override));
};

// Compares the characters as UTF-8; a plain equality matcher would compare the BSTR pointers,
// which differ even for equal texts.
MATCHER_P(BstrIs, text, "")
{
    return qoma::com::toUtf8(arg) == text;
}

// Writes through the second parameter, since arg1 counts from zero, so it fits members such as
// get_fieldbusProtocolName(LONG, BSTR*). The new BSTR passes to whoever receives the out value.
ACTION_P(GiveText, text)
{
    *arg1 = qoma::com::allocBstrUtf8(text);
}

// Arguments are given in parameter order, as in a direct call. A null result fits property puts
// and methods whose return value isn't wanted.
HRESULT call(IDispatch* object, const char16_t* name, WORD flags, std::vector<Variant> args, VARIANT* result)
{
    return qoma::com::invokeByName(object, name, flags, args, result);
}

TEST(DispatchBinding, ManagerMembersByName)
{
    MockManager manager;
    // The caller passes just the index; the BSTR* matched by _ is supplied by the dispatch layer,
    // and the text written there comes back in the result Variant.
    EXPECT_CALL(manager, get_fieldbusProtocolName(1, _)).WillOnce(DoAll(GiveText("ModbusRS485"), Return(S_OK)));
    EXPECT_CALL(manager, put_protocolName(BstrIs("ModbusTCP"))).WillOnce(Return(S_OK));
    EXPECT_CALL(manager, get_numberOfInterfaceInfos(BstrIs("DeviceNetCan"), _))
        .WillOnce(DoAll(SetArgPointee<1>(3), Return(S_OK)));
    EXPECT_CALL(manager, put_lastSettingsPath(BstrIs("/tmp/settings"))).WillOnce(Return(S_OK));
    EXPECT_CALL(manager, get_DebugManager(_)).WillOnce(Return(qoma::com::hresult(0x80040201)));

    Variant name;
    ASSERT_EQ(call(&manager, u"fieldbusProtocolName", DISPATCH_PROPERTYGET, {Variant(LONG{1})}, &name), S_OK);
    EXPECT_EQ(qoma::com::toUtf8(name.bstrVal), "ModbusRS485");
    // protocolName has a getter and a setter under one name, so the flag decides that this call
    // reaches put_protocolName.
    EXPECT_EQ(call(&manager, u"protocolName", DISPATCH_PROPERTYPUT, {Variant("ModbusTCP")}, nullptr), S_OK);
    Variant count;
    ASSERT_EQ(call(&manager, u"numberOfInterfaceInfos", DISPATCH_PROPERTYGET, {Variant("DeviceNetCan")}, &count), S_OK);
    EXPECT_EQ(count.lVal, 3);
    EXPECT_EQ(call(&manager, u"lastSettingsPath", DISPATCH_PROPERTYPUT, {Variant("/tmp/settings")}, nullptr), S_OK);
    Variant debug;
    // This member is a method whose name includes get_, unlike the properties above. Its own
    // failure code must come back unchanged, and the result stays VT_EMPTY because there is no
    // object to hand over.
    EXPECT_EQ(call(&manager, u"get_DebugManager", DISPATCH_METHOD, {}, &debug), qoma::com::hresult(0x80040201));
    EXPECT_EQ(debug.vt, VT_EMPTY);
}

TEST(DispatchBinding, DeviceParameterAccessKeepsArgumentOrder)
{
    MockDevice device;
    // An index above 32767 travels as the negative short with the same bits.
    EXPECT_CALL(device, get_Parameter(4, SHORT(-32768), 2, _)).WillOnce(DoAll(SetArgPointee<3>(0x1234), Return(S_OK)));
    // Four different values, so a swap between them misses this expectation. IDispatch carries
    // arguments last to first, so they have to be turned round on the way.
    EXPECT_CALL(device, set_Parameter(2, 1, 10, 3)).WillOnce(Return(S_OK));
    EXPECT_CALL(device, put_ignoreErrors(1)).WillOnce(Return(S_OK));
    EXPECT_CALL(device, get_uploadErrorText(0x0A01, _)).WillOnce(DoAll(GiveText("stopped"), Return(S_OK)));
    // The out parameter is the first one here, so GiveText, which writes to the second, can't be
    // used.
    EXPECT_CALL(device, get_serialNumber(_))
        .WillOnce(DoAll([](BSTR* out) { *out = qoma::com::allocBstrUtf8("SN"); }, Return(S_OK)));

    Variant value;
    // Three arguments are passed for a four-parameter member: the last, a LONG*, is the return
    // value and arrives in value as 0x1234. The short -32768 has the bits 0x8000, so it stands for
    // index 32768.
    ASSERT_EQ(call(&device, u"get_Parameter", DISPATCH_METHOD,
                   {Variant(SHORT{4}), Variant(SHORT{-32768}), Variant(SHORT{2})}, &value),
              S_OK);
    EXPECT_EQ(value.lVal, 0x1234);
    EXPECT_EQ(call(&device, u"set_Parameter", DISPATCH_METHOD,
                   {Variant(SHORT{2}), Variant(SHORT{1}), Variant(SHORT{10}), Variant(LONG{3})}, nullptr),
              S_OK);
    EXPECT_EQ(call(&device, u"ignoreErrors", DISPATCH_PROPERTYPUT, {Variant(LONG{1})}, nullptr), S_OK);
    Variant text;
    ASSERT_EQ(call(&device, u"uploadErrorText", DISPATCH_PROPERTYGET, {Variant(LONG{0x0A01})}, &text), S_OK);
    EXPECT_EQ(qoma::com::toUtf8(text.bstrVal), "stopped");
    Variant serial;
    ASSERT_EQ(call(&device, u"serialNumber", DISPATCH_PROPERTYGET, {}, &serial), S_OK);
    EXPECT_EQ(qoma::com::toUtf8(serial.bstrVal), "SN");
}

} // namespace

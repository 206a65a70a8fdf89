/*
 * Calls the Sample object late-bound, through IDispatch. Most tests go through the fixture's
 * call(), which hands typed arguments to invokeByName in parameter order and gets a VARIANT back.
 * Tests that need the index of a bad argument, named arguments or an interface id call Invoke
 * directly and must then supply the arguments last parameter first, as DISPPARAMS requires.
 */
#include <gtest/gtest.h>

#include <vector>

#include "com/Dispatch.h"
#include "platform/com/support/SampleObject.h"

using namespace qoma::com;

namespace {

class DispatchTest : public ::testing::Test {
protected:
    // The count starts at 3, on which the property and twin tests rely.
    void SetUp() override { ASSERT_EQ(createInstance<Sample>(IID_IDispatch, object.putVoid(), 3), S_OK); }
    HRESULT call(const char16_t* name, WORD flags, std::vector<Variant> args, VARIANT* result)
    {
        // The copies are bare VARIANT structs with no destructor, so a string is freed once, by
        // args. They must not be used after args has gone.
        std::vector<VARIANT> raw(args.begin(), args.end()); // shallow: args keep ownership
        return invokeByName(object.get(), name, flags, raw, result);
    }
    ComPtr<IDispatch> object;
};

TEST_F(DispatchTest, NamesResolveWithoutRegardToCase)
{
    for (const char16_t* name : {u"combine", u"COMBINE", u"Combine"}) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = 0;
        EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        // The direct Invoke calls further down use this id, 2, for combine.
        EXPECT_EQ(id, 2);
    }
}

TEST_F(DispatchTest, UnknownNameAndParameterNames)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"nosuch"), const_cast<LPOLESTR>(u"a")};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    names[0] = const_cast<LPOLESTR>(u"combine");
    // Member names resolve but parameter names don't. The call fails as a whole, yet the id of the
    // first name is still filled in.
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(DispatchTest, PositionalArgumentsArriveInParameterOrder)
{
    Variant result;
    ASSERT_EQ(call(u"combine", DISPATCH_METHOD, {Variant(LONG{1}), Variant(SHORT{2}), Variant("three")}, &result),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(toUtf8(result.bstrVal), "1|2|three");
}

TEST_F(DispatchTest, IntegerArgumentsAreConvertedBetweenSizes)
{
    Variant result;
    // A SHORT goes to the LONG parameter and a LONG to the SHORT one; 7 fits, so both convert
    // without loss.
    ASSERT_EQ(call(u"combine", DISPATCH_METHOD, {Variant(SHORT{-1}), Variant(LONG{7}), Variant("x")}, &result), S_OK);
    EXPECT_EQ(toUtf8(result.bstrVal), "-1|7|x");
}

TEST_F(DispatchTest, PropertyGetAndPut)
{
    Variant value;
    ASSERT_EQ(call(u"count", DISPATCH_PROPERTYGET, {}, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 3);
    ASSERT_EQ(call(u"count", DISPATCH_PROPERTYPUT, {Variant(LONG{42})}, nullptr), S_OK);
    Variant again;
    // A late-bound client may ask with both flags.
    ASSERT_EQ(call(u"count", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &again), S_OK);
    EXPECT_EQ(again.lVal, 42);
}

TEST_F(DispatchTest, InterfaceResultAndInterfaceArgument)
{
    Variant twin;
    // The twin's count is the object's 3 plus the argument 10, which countOf reads back as 13.
    ASSERT_EQ(call(u"twin", DISPATCH_PROPERTYGET, {Variant(LONG{10})}, &twin), S_OK);
    ASSERT_EQ(twin.vt, VT_DISPATCH);
    Variant count;
    ASSERT_EQ(call(u"countOf", DISPATCH_METHOD, {twin}, &count), S_OK);
    EXPECT_EQ(count.lVal, 13);
}

TEST_F(DispatchTest, ArrayResult)
{
    Variant values;
    ASSERT_EQ(call(u"values", DISPATCH_PROPERTYGET, {}, &values), S_OK);
    ASSERT_EQ(values.vt, VT_ARRAY | VT_I4);
    LONG index = 1, element = 0;
    SafeArrayGetElement(values.parray, &index, &element);
    EXPECT_EQ(element, 4);
}

TEST_F(DispatchTest, ByReferenceArgumentsAreWrittenBack)
{
    LONG a = 1, b = 2;
    // Bare VARIANTs will do: they only point at the two local variables and own nothing that needs
    // clearing.
    std::vector<VARIANT> args(2);
    args[0].vt = VT_BYREF | VT_I4, args[0].plVal = &a;
    args[1].vt = VT_BYREF | VT_I4, args[1].plVal = &b;
    ASSERT_EQ(invokeByName(object.get(), u"swap", DISPATCH_METHOD, args, nullptr), S_OK);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(DispatchTest, ResultDroppedWhenCallerWantsNone)
{
    // The text made for the result must be freed (the leak checker watches).
    EXPECT_EQ(call(u"combine", DISPATCH_METHOD, {Variant(LONG{1}), Variant(SHORT{2}), Variant("3")}, nullptr), S_OK);
}

struct BadCall {
    const char16_t* name;
    WORD flags;
    int argumentCount;
    HRESULT expected;
};

TEST_F(DispatchTest, BadCallsAreRefused)
{
    // combine takes three parameters, so 2 and 5 are wrong counts. The last two cases have the
    // right count but the wrong kind of call: a put on a method, and a method call on a property
    // without the get flag. The refused put also holds a number where the text belongs, and the
    // kind of call is what gets reported.
    const BadCall cases[] = {
        {u"combine", DISPATCH_METHOD, 2, DISP_E_BADPARAMCOUNT},
        {u"combine", DISPATCH_METHOD, 5, DISP_E_BADPARAMCOUNT},
        {u"combine", DISPATCH_PROPERTYPUT, 3, DISP_E_MEMBERNOTFOUND},
        {u"count", DISPATCH_METHOD, 0, DISP_E_MEMBERNOTFOUND},
    };
    for (const auto& c : cases) {
        std::vector<Variant> args;
        for (int i = 0; i < c.argumentCount; ++i) args.emplace_back(LONG{1});
        Variant result;
        EXPECT_EQ(call(c.name, c.flags, args, &result), c.expected) << int(c.argumentCount);
    }
}

TEST_F(DispatchTest, TypeMismatchNamesTheArgument)
{
    // combine(LONG, SHORT, BSTR): a number where the text belongs.
    std::vector<Variant> args{Variant(LONG{1}), Variant(SHORT{2}), Variant(LONG{3})};
    // Invoke reads its arguments back to front, so the array holds 3, 2, 1 and the faulty third
    // parameter stands at index 0.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, 3, 0};
    // Starts at 99 so that a reported index of 0 can be told from no report.
    UINT argumentError = 99;
    Variant result;
    EXPECT_EQ(object->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &argumentError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u); // rgvarg index of the last parameter
    // An overflowing SHORT.
    args[1] = Variant(LONG{70000});
    args[2] = Variant("x");
    // Rebuilt because the earlier copies still show the old values. The text remains owned by
    // args.
    reversed.assign(args.rbegin(), args.rend());
    // Fetched again, since assign may move the vector's storage.
    params.rgvarg = reversed.data();
    EXPECT_EQ(object->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &argumentError),
              DISP_E_OVERFLOW);
    EXPECT_EQ(argumentError, 1u);
}

TEST_F(DispatchTest, NamedArgumentsAndForeignInterfaceIdRefused)
{
    Variant arg(LONG{1});
    DISPID named = 0;
    // One argument, and one of them named.
    DISPPARAMS params{&arg, &named, 1, 1};
    EXPECT_EQ(object->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), DISP_E_NONAMEDARGS);
    EXPECT_EQ(object->Invoke(1, IID_ISample, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, MethodFailurePassesThrough)
{
    // The code comes back with the error bit and the interface facility added, 0x0701 as
    // 0x80040701, and is not turned into DISP_E_EXCEPTION.
    EXPECT_EQ(call(u"fail", DISPATCH_METHOD, {Variant(LONG{0x0701})}, nullptr), qoma::com::hresult(0x80040701));
}

} // namespace

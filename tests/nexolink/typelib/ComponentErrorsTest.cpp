/*
 * Checks how a failing component result becomes the calling thread's COM error info:
 * updateErrorMessage takes a result, a class, an interface and an optional text, and takeInfo
 * reads back what it left. SetUp points the registry at a temporary file, registers the manager
 * class there and clears old error info. The text provider and the error info outlive a single
 * call, so without this setup and TearDown one test could disturb the next.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Registry.h"
#include "com/Server.h"
#include "typelib/Nexolink.h"

using namespace Nexolink;
using qoma::com::Bstr;
using qoma::com::ComPtr;

namespace {

class ComponentErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string and
        // afterwards holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "qoma-typelib-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        ::setenv("QOMA_COM_REGISTRY", (folder_ + "/com-registry.ini").c_str(), 1);
        // The manager registered as its server would register it.
        const qoma::com::ServerClass classes[] = {{kCommunicationManagerRegistration, nullptr}};
        ASSERT_EQ(qoma::com::serverRegister(classes, &typeLibraryRegistration(), "/opt/qoma/libnexolink.so"), S_OK);
        SetErrorInfo(0, nullptr);
    }
    void TearDown() override
    {
        // The provider may capture a test's locals by reference, so it has to go before the next
        // test runs.
        setErrorTextProvider(nullptr);
        std::filesystem::remove_all(folder_);
    }
    struct Info {
        std::string description, source;
        GUID iid{};
    };
    static std::optional<Info> takeInfo()
    {
        ComPtr<IErrorInfo> info;
        // Reading also clears the thread's error object, so a second call without a new failure
        // gives nullopt.
        if (GetErrorInfo(0, info.put()) != S_OK) return std::nullopt;
        Info out;
        Bstr d, s;
        info->GetDescription(d.out());
        info->GetSource(s.out());
        info->GetGUID(&out.iid);
        out.description = d.utf8();
        out.source = s.utf8();
        return out;
    }
    std::string folder_;
};

TEST_F(ComponentErrors, NumberBecomesInterfaceFacilityError)
{
    // The failure bit and facility 4 make up the upper half 0x8004 and the number fills the low 16
    // bits: 0x0701 gives 0x80040701, and the way back keeps the low half.
    static_assert(componentHResult(0x0701) == qoma::com::hresult(0x80040701));
    static_assert(componentErrorNumber(qoma::com::hresult(0x80040701)) == 0x0701);
    EXPECT_TRUE(FAILED(componentHResult(0x0201)));
}

TEST_F(ComponentErrors, FailureCarriesTheProvidersTextAndTheRegisteredSource)
{
    HRESULT asked = 0;
    setErrorTextProvider([&](HRESULT hr) {
        asked = hr;
        return std::u16string(u"Protokoll unbekannt");
    });
    const HRESULT hr = componentHResult(0x0701);
    EXPECT_EQ(updateErrorMessage(hr, CLSID_CommunicationManager, IID_ICommunicationManager), hr);
    EXPECT_EQ(asked, hr);
    const auto info = takeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, "Protokoll unbekannt");
    EXPECT_EQ(info->source, "Nexolink.CommunicationManagerInterface.1");
    EXPECT_EQ(info->iid, IID_ICommunicationManager);
}

TEST_F(ComponentErrors, UnregisteredClassHasNoSource)
{
    // SetUp registers just the manager, so no source is found for this class; the error info is
    // still set, with the text passed in.
    updateErrorMessage(componentHResult(0x0501), CLSID_FieldbusDevice, IID_IFieldbusDevice, u"read failed");
    const auto info = takeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->source, "");
    EXPECT_EQ(info->description, "read failed");
}

TEST_F(ComponentErrors, NonNegativeResultLeavesErrorInfoAlone)
{
    updateErrorMessage(componentHResult(0x0702), CLSID_CommunicationManager, IID_ICommunicationManager, u"first");
    // S_OK is 0 and S_FALSE is 1, so neither is a failure and neither may replace or clear the
    // first text.
    EXPECT_EQ(updateErrorMessage(S_OK, CLSID_CommunicationManager, IID_ICommunicationManager, u"second"), S_OK);
    EXPECT_EQ(updateErrorMessage(S_FALSE, CLSID_CommunicationManager, IID_ICommunicationManager), S_FALSE);
    const auto info = takeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, "first");
}

TEST_F(ComponentErrors, WithoutProviderTheCodeIsTheText)
{
    updateErrorMessage(componentHResult(0x0304), CLSID_FieldbusInterface, IID_IFieldbusInterface);
    const auto info = takeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, "0x80040304");
}

} // namespace

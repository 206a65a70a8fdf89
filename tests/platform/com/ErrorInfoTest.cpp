/*
 * Checks the error details that accompany a failing HRESULT. A failing method leaves an error
 * object in a slot of its own thread, and the caller fetches it with GetErrorInfo, which also
 * empties the slot. Later successes don't clear it, so it says something about a call only if that
 * call failed.
 */
#include <gtest/gtest.h>

#include <thread>

#include "com/ErrorInfo.h"
#include "platform/com/support/SampleObject.h"

using namespace qoma::com;

namespace {

// Takes the calling thread's error object out of its slot; the pointer is null if there was none.
// Since taking also clears, a second call finds nothing.
ComPtr<IErrorInfo> takeErrorInfo()
{
    ComPtr<IErrorInfo> info;
    GetErrorInfo(0, info.put());
    return info;
}

TEST(ErrorInfo, FailingCallSetsAndTakingClears)
{
    ComPtr<ISample> sample;
    ASSERT_EQ(createInstance<Sample>(IID_ISample, sample.putVoid()), S_OK);
    EXPECT_EQ(sample->fail(0x0701), qoma::com::hresult(0x80040701));
    const ComPtr<IErrorInfo> info = takeErrorInfo();
    ASSERT_TRUE(info);
    Bstr description, source;
    info->GetDescription(description.out());
    info->GetSource(source.out());
    EXPECT_EQ(description.utf8(), "failed on purpose");
    EXPECT_EQ(source.utf8(), "Sample");
    GUID iid{};
    info->GetGUID(&iid);
    EXPECT_EQ(iid, IID_ISample);
    DWORD context = 99;
    info->GetHelpContext(&context);
    EXPECT_EQ(context, 0u);
    // Starts as a non-null dummy to show that the pointer is nulled when there is nothing to
    // fetch.
    IErrorInfo* again = reinterpret_cast<IErrorInfo*>(0x1);
    EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE);
    EXPECT_EQ(again, nullptr);
}

TEST(ErrorInfo, SucceedingCallLeavesItAlone)
{
    ComPtr<ISample> sample;
    ASSERT_EQ(createInstance<Sample>(IID_ISample, sample.putVoid()), S_OK);
    sample->fail(0x0701);
    EXPECT_EQ(sample->put_count(1), S_OK);
    const ComPtr<IErrorInfo> info = takeErrorInfo();
    ASSERT_TRUE(info);
    Bstr description;
    info->GetDescription(description.out());
    EXPECT_EQ(description.utf8(), "failed on purpose");
}

TEST(ErrorInfo, BelongsToTheThreadThatSetIt)
{
    setErrorInfo(IID_ISample, u"here", u"this thread");
    bool otherSawNone = false;
    std::thread other([&] { otherSawNone = !takeErrorInfo(); });
    // The flag is read only after the join. The other thread's attempt must not have emptied this
    // thread's slot either.
    other.join();
    EXPECT_TRUE(otherSawNone);
    EXPECT_TRUE(takeErrorInfo());
}

TEST(ErrorInfo, SupportIsAnsweredPerInterface)
{
    ComPtr<ISample> sample;
    ASSERT_EQ(createInstance<Sample>(IID_ISample, sample.putVoid()), S_OK);
    const ComPtr<ISupportErrorInfo> support = sample.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISample), S_OK);
    // The object does offer IDispatch, but reports error details for ISample only.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST(ErrorInfo, NullClears)
{
    setErrorInfo(IID_ISample, u"x", u"y");
    SetErrorInfo(0, nullptr);
    EXPECT_FALSE(takeErrorInfo());
}

} // namespace

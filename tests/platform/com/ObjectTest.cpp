/*
 * Checks the life of COM objects: interface lookup, reference counts and the module lock that
 * counts what is in use. An ordinary object holds the lock while it lives and dies with its last
 * reference, whereas a global object has a fixed lifetime and takes the lock only while it is
 * referenced. A singleton is shared between its class factory and the clients, and ends when the
 * last of them lets go.
 */
#include <gtest/gtest.h>

#include <memory>

#include "com/ClassFactory.h"
#include "com/ComObject.h"
#include "com/ModuleLock.h"
#include "platform/com/support/SampleObject.h"

using namespace qoma::com;

namespace {

TEST(ComObject, QueryInterfaceTableAndIdentity)
{
    ComPtr<ISample> sample;
    ASSERT_EQ(createInstance<Sample>(IID_ISample, sample.putVoid()), S_OK);
    ComPtr<IUnknown> viaSample, viaSupport;
    ASSERT_EQ(sample->QueryInterface(IID_IUnknown, viaSample.putVoid()), S_OK);
    const ComPtr<ISupportErrorInfo> support = sample.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    ASSERT_EQ(support->QueryInterface(IID_IUnknown, viaSupport.putVoid()), S_OK);
    // Pointers to different interfaces of one object may differ, so identity is compared through
    // IUnknown.
    EXPECT_EQ(viaSample.get(), viaSupport.get()); // one identity whatever the way in
    const ComPtr<IDispatch> dispatch = support.as<IDispatch>();
    EXPECT_EQ(static_cast<void*>(dispatch.get()), static_cast<void*>(sample.get()));
}

TEST(ComObject, UnknownInterfaceGivesNoInterfaceAndNull)
{
    ComPtr<ISample> sample;
    ASSERT_EQ(createInstance<Sample>(IID_ISample, sample.putVoid()), S_OK);
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(sample->QueryInterface(IID_ITypeInfo, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(sample->QueryInterface(IID_ISample, nullptr), E_POINTER);
}

TEST(ComObject, ReferencesAndModuleLockFollowLifetime)
{
    const long before = moduleLockCount();
    ISample* raw = nullptr;
    ASSERT_EQ(createInstance<Sample>(IID_ISample, reinterpret_cast<void**>(&raw)), S_OK);
    EXPECT_EQ(moduleLockCount(), before + 1);
    // createInstance handed over the first reference, so this is the second. The object and its
    // module lock go when the count reaches 0.
    EXPECT_EQ(raw->AddRef(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(moduleLockCount(), before);
}

// A Sample that counts its construction and release. The counters are static because they have to
// be readable after the object has gone, and for the same reason each test resets them first.
struct Tracked : public Sample {
    static inline int constructed = 0, released = 0;
    HRESULT finalConstruct()
    {
        // Counted before the refusal, so a failed construction shows up too.
        ++constructed;
        return refuse ? E_OUTOFMEMORY : S_OK;
    }
    void finalRelease() { ++released; }
    static inline bool refuse = false;
};

TEST(ComObject, FinalConstructFailureDestroysObject)
{
    const long before = moduleLockCount();
    Tracked::refuse = true;
    Tracked::constructed = Tracked::released = 0;
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(createInstance<Tracked>(IID_ISample, &out), E_OUTOFMEMORY);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Tracked::constructed, 1);
    // finalRelease runs even though finalConstruct failed, so it has to cope with a half-prepared
    // object.
    EXPECT_EQ(Tracked::released, 1);
    EXPECT_EQ(moduleLockCount(), before);
    // Static, so it would otherwise make the later Tracked tests fail.
    Tracked::refuse = false;
}

TEST(ComObject, GlobalObjectLocksModuleInsteadOfDying)
{
    const long before = moduleLockCount();
    {
        ComObjectGlobal<Sample> single(5);
        ISample* a = nullptr;
        ASSERT_EQ(single.QueryInterface(IID_ISample, reinterpret_cast<void**>(&a)), S_OK);
        EXPECT_EQ(moduleLockCount(), before + 1);
        // Gives back the module lock and leaves the object alone, whose lifetime is that of the
        // enclosing block.
        a->Release();
        EXPECT_EQ(moduleLockCount(), before);
        LONG count = 0;
        single.get_count(&count); // still alive after the last release
        EXPECT_EQ(count, 5);
    }
}

// A singleton's class object is one of its module's statics. At the
// process's exit those end before the globals of a client that loaded the
// module later: the object stays good for as long as such a client holds it
// and goes with its last release; held by no one, it goes with the module.
TEST(ComObject, SingletonOutlivesItsModuleWhileAClientHoldsIt)
{
    using Factory = ComObjectCached<SingletonClassFactory<Tracked>>;
    Tracked::constructed = Tracked::released = 0;
    // Stands in for the module's static class object, so that resetting it plays the unloading of
    // the module.
    auto module = std::make_unique<Factory>();
    ComPtr<ISample> held;
    ASSERT_EQ(module->CreateInstance(nullptr, IID_ISample, held.putVoid()), S_OK);
    ASSERT_EQ(held->put_count(7), S_OK);
    module.reset();
    EXPECT_EQ(Tracked::released, 0) << "gone while a client holds it";
    LONG count = 0;
    EXPECT_EQ(held->get_count(&count), S_OK);
    // The value stored before the factory went is still there, so the client holds the same
    // working object.
    EXPECT_EQ(count, 7);
    held.reset();
    EXPECT_EQ(Tracked::released, 1) << "not gone with the last release";

    module = std::make_unique<Factory>();
    ASSERT_EQ(module->CreateInstance(nullptr, IID_ISample, held.putVoid()), S_OK);
    held.reset();
    // Still 1 from the first round: the factory's own hold keeps the second object alive without a
    // client.
    EXPECT_EQ(Tracked::released, 1) << "gone before its module";
    module.reset();
    EXPECT_EQ(Tracked::released, 2) << "not gone with its module";
    // One object for each of the two factories.
    EXPECT_EQ(Tracked::constructed, 2);
}

} // namespace

/*
 * Tests COM events from source to sink. The fixture loads the toy server, lets it register itself,
 * creates a counter by name and fetches the connection point for its event interface. Sinks are
 * then attached with Advise and detached by cookie. Events started with fireFromWorker reach them
 * only while the test thread pumps, whereas the last test fires directly on its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>

#include <thread>

#include "com/Apartment.h"
#include "com/Client.h"
#include "com/ConnectionPoint.h"
#include "platform/com/support/RecordingSink.h"
#include "platform/com/support/TempRegistry.h"
#include "platform/com/toyserver/ToyInterfaces.h"

using namespace qoma::com;
using namespace std::chrono_literals;

namespace {

constexpr auto kDeliveryTimeout = 10s;

// Registers the toy server straight through its export.
class EventTest : public TempRegistry {
protected:
    void SetUp() override
    {
        // The order matters: the temporary registry has to be set up before the server registers,
        // and the class must be registered before createObject can find it by name.
        TempRegistry::SetUp();
        handle_ = ::dlopen((std::string(QOMA_PROGRAM_DIR) + "/" + kToyServerFile).c_str(), RTLD_NOW);
        ASSERT_NE(handle_, nullptr);
        auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle_, "DllRegisterServer"));
        ASSERT_EQ(reg(), S_OK);
        ASSERT_EQ(createObject(u"Qoma.ToyCounter", IID_IToyCounter, counter.putVoid()), S_OK);
        const auto container = counter.as<IConnectionPointContainer>();
        ASSERT_TRUE(container);
        ASSERT_EQ(container->FindConnectionPoint(IID_IToyEvents, point.put()), S_OK);
    }
    void TearDown() override
    {
        // Both pointers are released before dlclose, because the code their Release runs lives in
        // the library. The fixture's members are destroyed only after TearDown, which would be too
        // late.
        point.reset();
        counter.reset();
        if (handle_) ::dlclose(handle_);
        TempRegistry::TearDown();
    }
    DWORD advise(const ComPtr<RecordingSink>& sink)
    {
        DWORD cookie = 0;
        // EXPECT_EQ rather than ASSERT_EQ, since the latter can't be used in a function that
        // returns a value. After a failure the cookie may still be 0.
        EXPECT_EQ(point->Advise(sink.get(), &cookie), S_OK);
        return cookie;
    }

    void* handle_ = nullptr;
    ComPtr<IToyCounter> counter;
    ComPtr<IConnectionPoint> point;
};

TEST_F(EventTest, EventFromAWorkerArrivesOnTheCreatingThreadInOrder)
{
    auto sink = RecordingSink::make(IID_IToyEvents);
    advise(sink);
    ASSERT_EQ(counter->fireFromWorker(7, -9), S_OK);
    ASSERT_TRUE(pumpUntil([&] { return sink->callCount() == 1; }, kDeliveryTimeout));
    const auto call = sink->calls().at(0);
    EXPECT_EQ(call.dispid, kToyEventDispid);
    EXPECT_EQ(call.arguments, (std::vector<LONG>{7, -9}));
    EXPECT_EQ(call.thread, std::this_thread::get_id());
}

TEST_F(EventTest, SinkThatUnadvisesInItsHandler)
{
    auto first = RecordingSink::make(IID_IToyEvents);
    auto second = RecordingSink::make(IID_IToyEvents);
    DWORD firstCookie = advise(first);
    advise(second);
    // The handler runs inside the pump below, in the middle of a delivery, so the sink list
    // changes while an event is going out.
    first->onCall = [&] { EXPECT_EQ(point->Unadvise(firstCookie), S_OK); };
    counter->fireFromWorker(1, 0);
    // The second sink shows that the event went on past the first one's removal.
    ASSERT_TRUE(pumpUntil([&] { return second->callCount() == 1; }, kDeliveryTimeout));
    EXPECT_EQ(first->callCount(), 1u);
    counter->fireFromWorker(2, 0);
    ASSERT_TRUE(pumpUntil([&] { return second->callCount() == 2; }, kDeliveryTimeout));
    EXPECT_EQ(first->callCount(), 1u); // gone after its own unadvise
}

TEST_F(EventTest, SinkThatUnadvisesAnotherStillLetsItHearThisEvent)
{
    auto first = RecordingSink::make(IID_IToyEvents);
    auto second = RecordingSink::make(IID_IToyEvents);
    advise(first);
    DWORD secondCookie = advise(second);
    // An Unadvise during delivery counts from the next event on: the second sink still hears this
    // one.
    first->onCall = [&] { point->Unadvise(secondCookie); };
    counter->fireFromWorker(1, 0);
    ASSERT_TRUE(pumpUntil([&] { return second->callCount() == 1; }, kDeliveryTimeout));
    // The cookie is already unknown, which proves that the handler's Unadvise did take effect.
    EXPECT_EQ(point->Unadvise(secondCookie), CONNECT_E_NOCONNECTION);
}

TEST_F(EventTest, AdviseChecksAndEnumeration)
{
    auto wrong = RecordingSink::make(IID_IToyCounter); // answers another interface
    // Starts at 1 so that the check below can tell a cleared cookie from an untouched one.
    DWORD cookie = 1;
    EXPECT_EQ(point->Advise(wrong.get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point->Advise(nullptr, &cookie), E_POINTER);
    EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);

    auto a = RecordingSink::make(IID_IToyEvents), b = RecordingSink::make(IID_IToyEvents);
    const DWORD ca = advise(a), cb = advise(b);
    EXPECT_NE(ca, cb);
    ComPtr<IEnumConnections> connections;
    ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
    CONNECTDATA data[3]{};
    ULONG fetched = 0;
    // Three are asked for and two exist, hence S_FALSE with a count of 2. They come in the order
    // in which they were advised.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, ca);
    EXPECT_EQ(data[1].dwCookie, cb);
    // Each entry carries a reference that the caller has to release.
    for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();

    IID iid{};
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, IID_IToyEvents);
    ComPtr<IConnectionPoint> none;
    EXPECT_EQ(counter.as<IConnectionPointContainer>()->FindConnectionPoint(IID_IToyCounter, none.put()),
              CONNECT_E_NOCONNECTION);
    ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(counter.as<IConnectionPointContainer>()->EnumConnectionPoints(points.put()), S_OK);
    ComPtr<IConnectionPoint> only;
    // The count may be null here because just one item is requested.
    EXPECT_EQ(points->Next(1, only.put(), nullptr), S_OK);
    EXPECT_EQ(only.get(), point.get());
}

TEST_F(EventTest, FiringOnAWorkerWhileClientsAdviseAndUnadvise)
{
    // Some sources fire on their worker thread; the sink list must stand
    // concurrent changes.
    auto steady = RecordingSink::make(IID_IToyEvents);
    advise(steady);
    // The toy's connection point is the layer's ConnectionPoint.
    auto* raw = static_cast<ConnectionPoint*>(point.get());
    std::atomic<bool> stop{false};
    std::thread firing([&] {
        Variant args[] = {Variant(LONG{1}), Variant(LONG{2})};
        // Fires at least once even if stop is already set when the thread gets going, so the final
        // check on the steady sink can't fail through timing.
        do raw->fire(kToyEventDispid, args);
        while (!stop);
    });
    for (int i = 0; i < 200; ++i) {
        auto passing = RecordingSink::make(IID_IToyEvents);
        // The inner advise runs first and its cookie goes straight to Unadvise, so each pass adds
        // and removes one sink while the other thread fires.
        point->Unadvise(advise(passing));
    }
    stop = true;
    firing.join();
    // Read after the join, when no call can still be running. Nothing was pumped, so these calls
    // came directly from the firing thread.
    EXPECT_GT(steady->callCount(), 0u);
}

} // namespace

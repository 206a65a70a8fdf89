/*
 * Keeps the event sinks of one event interface and calls them when an event fires; the container
 * part lists such points and finds them by interface id. Advise stores a sink under a new cookie,
 * Unadvise removes it by that cookie, and fire calls a copy of the list. The mutex guards the list
 * and the cookie counter, and it is not held while a sink is invoked or released for the last time
 * by this code.
 */
#include "com/ConnectionPoint.h"

#include <algorithm>

namespace qoma::com {

// The list is swapped out under the lock and released when the body ends, after the inner scope
// has unlocked, so a sink's own cleanup never runs with the mutex held.
ConnectionPoint::~ConnectionPoint()
{
    std::vector<Connection> released;
    {
        std::lock_guard lock(mutex_);
        released.swap(connections_);
    }
}

HRESULT ConnectionPoint::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT ConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr) return E_POINTER;
    *iid = eventInterface_;
    return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr) return E_POINTER;
    container_.AddRef();
    *container = &container_;
    return S_OK;
}

// The sink is asked for the event interface before the lock is taken, as that runs foreign code.
// The pointer it returns is kept as an IDispatch, so the event interface must be one that derives
// from it. Advising the same sink twice gives two cookies and two calls per event.
HRESULT ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (cookie == nullptr) return E_POINTER;
    *cookie = 0;
    if (sink == nullptr) return E_POINTER;
    ComPtr<IDispatch> events;
    if (FAILED(sink->QueryInterface(eventInterface_, events.putVoid())) || !events) return CONNECT_E_CANNOTCONNECT;
    std::lock_guard lock(mutex_);
    *cookie = nextCookie_++;
    connections_.push_back({*cookie, std::move(events)});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(DWORD cookie)
{
    ComPtr<IDispatch> released; // let go of it outside the lock
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [cookie](const Connection& c) { return c.cookie == cookie; });
    if (it == connections_.end()) return CONNECT_E_NOCONNECTION;
    // Moved out before the erase, so that erase destroys only an empty pointer. Since released is
    // declared before the lock, it is destroyed after the unlock.
    released = std::move(it->sink);
    connections_.erase(it);
    return S_OK;
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections)
{
    if (connections == nullptr) return E_POINTER;
    std::vector<CONNECTDATA> data;
    {
        std::lock_guard lock(mutex_);
        for (const auto& c : connections_) data.push_back({c.sink.get(), c.cookie});
        // Done under the lock, because an Unadvise on another thread could otherwise free a sink
        // while data holds its bare pointer.
        for (auto& d : data) d.pUnk->AddRef(); // held until copied into the snapshot
    }
    const HRESULT hr = SnapshotEnumerator<IEnumConnections, CONNECTDATA, ConnectionDataCopyPolicy>::create(
        data.data(), data.size(), connections);
    for (auto& d : data) d.pUnk->Release();
    return hr;
}

// Each copied pointer holds its own reference, so a sink stays alive for the caller even if it is
// unadvised meanwhile.
std::vector<ComPtr<IDispatch>> ConnectionPoint::sinks() const
{
    std::lock_guard lock(mutex_);
    std::vector<ComPtr<IDispatch>> copy;
    copy.reserve(connections_.size());
    for (const auto& c : connections_) copy.push_back(c.sink);
    return copy;
}

// Handlers may call Advise or Unadvise, as the lock is already released. A sink added during the
// call misses this event, and one removed may still get it. Arguments (a, b) are passed as b, a.
std::size_t ConnectionPoint::fire(DISPID dispid, std::span<Variant> arguments) const
{
    const auto targets = sinks();
    // DISPPARAMS wants the last argument first; the sinks only read them.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    for (const auto& sink : targets) {
        DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        Variant result;
        // The HRESULT is ignored, so one failing sink does not keep the event from the rest; the
        // returned count is of sinks called, not of successes.
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    }
    return targets.size();
}

HRESULT ConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    if (points == nullptr) return E_POINTER;
    std::vector<IConnectionPoint*> items(points_.begin(), points_.end());
    return SnapshotEnumerator<IEnumConnectionPoints, IConnectionPoint*, InterfaceCopyPolicy>::create(
        items.data(), items.size(), points);
}

// The first point whose event interface matches is returned with a reference that the caller must
// release; on failure the out pointer stays null.
HRESULT ConnectionPointContainerImpl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint* candidate : points_) {
        if (candidate->eventInterface() == iid) {
            candidate->AddRef();
            *point = candidate;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

} // namespace qoma::com

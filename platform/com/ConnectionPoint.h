#pragma once
// Connection points: a source object keeps one ConnectionPoint per event
// interface; clients Advise their sinks, which must answer the event
// interface. Firing calls each sink's IDispatch::Invoke over a copy of the
// sink list, so a sink may unadvise (itself or another) while it handles an
// event, and advising and firing may happen on different threads.
#include <mutex>
#include <span>
#include <vector>

#include "com/ComPtr.h"
#include "com/Enumerator.h"
#include "com/Unknown.h"
#include "com/Variant.h"

struct IConnectionPoint;
struct IConnectionPointContainer;

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
    virtual HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** copy) = 0;
};
QOMA_COM_INTERFACE_ID(IEnumConnections, "{B196B287-BAB4-101A-B69C-00AA00341D07}")

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT Next(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** copy) = 0;
};
QOMA_COM_INTERFACE_ID(IEnumConnectionPoints, "{B196B285-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};
QOMA_COM_INTERFACE_ID(IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}")

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};
QOMA_COM_INTERFACE_ID(IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}")

namespace qoma::com {

// Part of its container: its references are the container's.
class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IConnectionPointContainer& container, const IID& eventInterface)
        : container_(container), eventInterface_(eventInterface)
    {}
    ~ConnectionPoint();
    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return container_.AddRef(); }
    ULONG Release() override { return container_.Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    HRESULT EnumConnections(IEnumConnections** connections) override;

    const IID& eventInterface() const { return eventInterface_; }
    // The sinks connected now, each with a reference of its own.
    std::vector<ComPtr<IDispatch>> sinks() const;
    // Calls each connected sink with the arguments (in parameter order);
    // results and failures of the sinks are ignored. Returns the number of
    // sinks called.
    std::size_t fire(DISPID dispid, std::span<Variant> arguments) const;

private:
    struct Connection {
        DWORD cookie;
        ComPtr<IDispatch> sink;
    };
    IConnectionPointContainer& container_;
    const IID eventInterface_;
    mutable std::mutex mutex_;
    std::vector<Connection> connections_;
    DWORD nextCookie_ = 1;
};

// IConnectionPointContainer over the connection points a class registers.
class ConnectionPointContainerImpl : public IConnectionPointContainer {
public:
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

protected:
    void addConnectionPoint(ConnectionPoint& point) { points_.push_back(&point); }

private:
    std::vector<ConnectionPoint*> points_;
};

struct ConnectionDataCopyPolicy {
    static void copy(CONNECTDATA& to, const CONNECTDATA& from)
    {
        to = from;
        if (to.pUnk) to.pUnk->AddRef();
    }
    static void destroy(CONNECTDATA& item)
    {
        if (item.pUnk) item.pUnk->Release();
    }
};

struct InterfaceCopyPolicy {
    static void copy(IConnectionPoint*& to, IConnectionPoint* const& from)
    {
        to = from;
        if (to) to->AddRef();
    }
    static void destroy(IConnectionPoint*& item)
    {
        if (item) item->Release();
    }
};

} // namespace qoma::com

#pragma once

#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <windows.h>
#include <ocidl.h>

#include <span>
#include <vector>

// The sinks of one dispatch event interface. It is a member of its container and shares its reference count.
//
// `lock` guards the sinks and is not held while they run: a sink may wait for a thread that uses the point,
// or for a lock that such a thread holds.
class CKvConnectionPoint : public IConnectionPoint {
public:
    struct Connection {
        DWORD cookie;
        CZyvComPtr<IDispatch> sink;
    };

    CKvConnectionPoint(IConnectionPointContainer& container, CZyvCritSec& lock, REFIID events)
        : m_container(container), m_lock(lock), m_events(events) {}
    CKvConnectionPoint(const CKvConnectionPoint&) = delete;
    CKvConnectionPoint& operator=(const CKvConnectionPoint&) = delete;

    // Calls the sinks in the order in which they were advised, and ignores their results. The last argument
    // comes first. Sinks may advise, unadvise and close meanwhile; the caller keeps the container alive.
    void Fire(DISPID event, std::span<VARIANT> args = {});

    // Releases every sink and accepts no more. A later Unadvise has nothing to do, and succeeds.
    void Close();

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
    STDMETHODIMP_(ULONG) AddRef() override { return m_container.AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return m_container.Release(); }

    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    // If another thread is in this very sink, waits for it to leave, since not every sink counts references.
    // The wait is bounded, since the sink may be waiting for the caller.
    STDMETHODIMP Unadvise(DWORD cookie) override;
    STDMETHODIMP EnumConnections(IEnumConnections** connections) override;

private:
    class CDelivery;

    std::vector<Connection>::iterator Find(DWORD cookie);
    std::vector<DWORD> GetCookies();
    bool IsRunningOnOtherThread(DWORD cookie);

    IConnectionPointContainer& m_container;
    CZyvCritSec& m_lock;
    const IID m_events;

    std::vector<Connection> m_connections;
    std::vector<const CDelivery*> m_deliveries;
    DWORD m_lastCookie = 0;
    bool m_bClosed = false;
};

// The two members of IConnectionPointContainer, over the container's points.
HRESULT KvEnumConnectionPoints(std::span<CKvConnectionPoint* const> points, IEnumConnectionPoints** result);
HRESULT KvFindConnectionPoint(std::span<CKvConnectionPoint* const> points, REFIID events,
                              IConnectionPoint** result);

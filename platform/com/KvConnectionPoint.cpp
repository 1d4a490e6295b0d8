#include "platform/com/KvConnectionPoint.h"

#include "platform/com/KvComObject.h"
#include "platform/runtime/KvGuard.h"

#include <olectl.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr DWORD kUnadvisePatience = 3000; // milliseconds

// What an enumerator's caller gets for an item: its interface pointer carries a new reference.
IConnectionPoint* HandOut(CZyvComPtr<IConnectionPoint> point) {
    return point.Detach();
}

CONNECTDATA HandOut(CKvConnectionPoint::Connection connection) {
    return {connection.sink.Detach(), connection.cookie};
}

// A COM enumerator over a snapshot.
template <typename Interface, typename Item>
class CEnumerator final : public CKvComObject<Interface> {
public:
    using Element = decltype(HandOut(std::declval<Item>()));

    CEnumerator(std::vector<Item> items, size_t position) : m_items(std::move(items)), m_position(position) {}

    static HRESULT Create(std::vector<Item> items, size_t position, Interface** result) {
        if (!result)
            return E_POINTER;
        *result = KvCreateComObject<CEnumerator>(std::move(items), position).Detach();
        return *result ? S_OK : E_OUTOFMEMORY;
    }

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
        return KvQueryInterface({this->template As<Interface>()}, iid, result);
    }

    STDMETHODIMP Next(ULONG wanted, Element* elements, ULONG* fetched) override {
        if (!elements || (!fetched && wanted != 1))
            return E_POINTER;
        const std::span<const Item> taken = Take(wanted);
        for (const Item& item : taken)
            *elements++ = HandOut(item);
        if (fetched)
            *fetched = taken.size();
        return taken.size() == wanted ? S_OK : S_FALSE;
    }

    STDMETHODIMP Skip(ULONG count) override { return Take(count).size() == count ? S_OK : S_FALSE; }

    STDMETHODIMP Reset() override {
        m_position = 0;
        return S_OK;
    }

    STDMETHODIMP Clone(Interface** result) override { return Create(m_items, m_position, result); }

private:
    std::span<const Item> Take(size_t wanted) {
        size_t first = m_position;
        size_t count;
        do
            count = std::min(wanted, m_items.size() - first);
        while (!m_position.compare_exchange_weak(first, first + count));
        return std::span(m_items).subspan(first, count);
    }

    const std::vector<Item> m_items;
    std::atomic<size_t> m_position;
};

} // namespace

// One call of one sink, which it keeps alive. The sink is empty if it has been unadvised.
class CKvConnectionPoint::CDelivery {
public:
    CDelivery(CKvConnectionPoint& point, DWORD sinkCookie) : cookie(sinkCookie), m_point(point) {
        CZyvCritSecLock lock(point.m_lock);
        if (const auto connection = point.Find(cookie); connection != point.m_connections.end())
            sink = connection->sink;
        point.m_deliveries.push_back(this);
    }

    ~CDelivery() {
        sink.Reset();
        CZyvCritSecLock lock(m_point.m_lock);
        std::erase(m_point.m_deliveries, this);
    }

    const DWORD cookie;
    const DWORD thread = GetCurrentThreadId();
    CZyvComPtr<IDispatch> sink;

private:
    CKvConnectionPoint& m_point;
};

void CKvConnectionPoint::Fire(DISPID event, std::span<VARIANT> args) {
    for (const DWORD cookie : GetCookies()) {
        DISPPARAMS params{args.data(), nullptr, args.size(), 0};
        if (const CDelivery delivery(*this, cookie); delivery.sink) {
            delivery.sink->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                                  nullptr, nullptr);
        }
    }
}

void CKvConnectionPoint::Close() {
    std::vector<Connection> released;
    CZyvCritSecLock lock(m_lock);
    m_bClosed = true;
    released.swap(m_connections);
}

STDMETHODIMP CKvConnectionPoint::QueryInterface(REFIID iid, void** result) {
    return KvQueryInterface({{IID_IConnectionPoint, this}}, iid, result);
}

STDMETHODIMP CKvConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid)
        return E_POINTER;
    *iid = m_events;
    return S_OK;
}

STDMETHODIMP CKvConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    return CZyvComPtr(&m_container).CopyTo(container);
}

STDMETHODIMP CKvConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    return KvGuardCom([&] {
        if (cookie)
            *cookie = 0;
        if (!sink || !cookie)
            return E_POINTER;
        CZyvComPtr<IDispatch> events = CZyvComPtr(sink).Query<IDispatch>(m_events);
        if (!events)
            return CONNECT_E_CANNOTCONNECT;

        CZyvCritSecLock lock(m_lock);
        if (m_bClosed)
            return E_FAIL;
        *cookie = ++m_lastCookie;
        m_connections.push_back({*cookie, std::move(events)});
        return S_OK;
    });
}

STDMETHODIMP CKvConnectionPoint::Unadvise(DWORD cookie) {
    return KvGuardCom([&] {
        CZyvComPtr<IDispatch> released;
        CZyvCritSecLock lock(m_lock);
        const auto connection = Find(cookie);
        if (connection == m_connections.end())
            return m_bClosed ? S_OK : CONNECT_E_NOCONNECTION;
        released = std::move(connection->sink);
        m_connections.erase(connection);
        lock.Unlock();

        const DWORD start = GetTickCount();
        while (IsRunningOnOtherThread(cookie) && GetTickCount() - start < kUnadvisePatience)
            Sleep(1);
        return S_OK;
    });
}

STDMETHODIMP CKvConnectionPoint::EnumConnections(IEnumConnections** connections) {
    return KvGuardCom([&] {
        CZyvCritSecLock lock(m_lock);
        return CEnumerator<IEnumConnections, Connection>::Create(m_connections, 0, connections);
    });
}

std::vector<CKvConnectionPoint::Connection>::iterator CKvConnectionPoint::Find(DWORD cookie) {
    return std::ranges::find(m_connections, cookie, &Connection::cookie);
}

std::vector<DWORD> CKvConnectionPoint::GetCookies() {
    CZyvCritSecLock lock(m_lock);
    std::vector<DWORD> cookies(m_connections.size());
    std::ranges::transform(m_connections, cookies.begin(), &Connection::cookie);
    return cookies;
}

bool CKvConnectionPoint::IsRunningOnOtherThread(DWORD cookie) {
    CZyvCritSecLock lock(m_lock);
    return std::ranges::any_of(m_deliveries, [&](const CDelivery* delivery) {
        return delivery->cookie == cookie && delivery->thread != GetCurrentThreadId();
    });
}

HRESULT KvEnumConnectionPoints(std::span<CKvConnectionPoint* const> points, IEnumConnectionPoints** result) {
    using CPoints = CEnumerator<IEnumConnectionPoints, CZyvComPtr<IConnectionPoint>>;
    return CPoints::Create({points.begin(), points.end()}, 0, result);
}

HRESULT KvFindConnectionPoint(std::span<CKvConnectionPoint* const> points, REFIID events,
                              IConnectionPoint** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    for (IConnectionPoint* point : points) {
        IID iid;
        if (point->GetConnectionInterface(&iid) == S_OK && iid == events)
            return CZyvComPtr(point).CopyTo(result);
    }
    return CONNECT_E_NOCONNECTION;
}

#include "platform/com/KvConnectionPoint.h"

#include "platform/com/KvComObject.h"
#include "platform/com/KvDispatchImpl.h"
#include "tests/support/count-references.h"
#include "stand-ins/common/thread.h"

#include <doctest/doctest.h>
#include <olectl.h>

#include <optional>
#include <string>

namespace {

constexpr KvTypeLibrary kNoLibrary{};

class CSink final : public CKvComObject<CKvDispatchImpl<IDispatch, kNoLibrary>> {
public:
    explicit CSink(std::function<void()> onEvent) : m_onEvent(std::move(onEvent)) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
        return KvQueryInterface({As<IDispatch>()}, iid, result);
    }

    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        m_onEvent();
        return E_FAIL;
    }

private:
    std::function<void()> m_onEvent;
};

class CSource final : public CKvComObject<IConnectionPointContainer> {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
        return KvQueryInterface({As<IConnectionPointContainer>()}, iid, result);
    }
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** result) override {
        return KvEnumConnectionPoints(points, result);
    }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** result) override {
        return KvFindConnectionPoint(points, iid, result);
    }

    CZyvCritSec lock;
    CKvConnectionPoint events{*this, lock, IID_IDispatch};
    CKvConnectionPoint otherEvents{*this, lock, IID_IPropertyNotifySink};
    CKvConnectionPoint* const points[2] = {&events, &otherEvents};
};

struct Source {
    // The point holds the only reference to the sink.
    DWORD Advise(std::function<void()> onEvent) {
        DWORD cookie = 0;
        CHECK(point.Advise(KvCreateComObject<CSink>(std::move(onEvent)).Get(), &cookie) == S_OK);
        return cookie;
    }

    const CZyvComPtr<CSource> source = KvCreateComObject<CSource>();
    CKvConnectionPoint& point = source->events;
    std::string heard;
};

} // namespace

TEST_CASE_FIXTURE(Source, "sinks may come and go in the middle of an event") {
    DWORD first = 0, second = 0;
    first = Advise([&] {
        point.Unadvise(first);
        point.Unadvise(second);
        Advise([&] { heard += "d"; });
        heard += "a";
    });
    second = Advise([&] { heard += "b"; });
    Advise([&] { heard += "c"; });

    point.Fire(1);
    CHECK(heard == "ac");
    point.Fire(1);
    CHECK(heard == "accd");
    CHECK(point.Unadvise(first) == CONNECT_E_NOCONNECTION);
}

TEST_CASE_FIXTURE(Source, "Unadvise on another thread waits for its sink to return") {
    std::optional<standin::CThread> leaver;
    DWORD cookie = 0;
    cookie = Advise([&] {
        leaver.emplace([&] { point.Unadvise(cookie); });
        CHECK_FALSE(leaver->EndsWithin(100));
    });
    point.Fire(1);
    REQUIRE(leaver);
    CHECK(leaver->EndsWithin(30000));
}

TEST_CASE_FIXTURE(Source, "a closed point holds no sink and takes none") {
    const auto sink = KvCreateComObject<CSink>([&] { heard += "x"; });
    DWORD cookie = 0, refused = 1;
    CHECK(source->otherEvents.Advise(sink.Get(), &refused) == CONNECT_E_CANNOTCONNECT);
    CHECK(refused == 0);
    Advise([&] { point.Close(); });
    CHECK(point.Advise(sink.Get(), &cookie) == S_OK);

    point.Fire(1);
    CHECK(heard == "");
    CHECK(point.Advise(sink.Get(), &refused) == E_FAIL);
    CHECK(CountReferences(sink.Get()) == 1);
    CHECK(point.Unadvise(cookie) == S_OK);
}

TEST_CASE_FIXTURE(Source, "an enumerator walks a snapshot, and its clone goes on from the same place") {
    const DWORD cookies[] = {Advise({}), Advise({}), Advise({})};
    CZyvComPtr<IEnumConnections> connections, clone;
    REQUIRE(point.EnumConnections(connections.Receive()) == S_OK);
    point.Close();

    CHECK(connections->Skip(1) == S_OK);
    REQUIRE(connections->Clone(clone.Receive()) == S_OK);
    CHECK(connections->Skip(3) == S_FALSE);
    connections.Reset();

    CONNECTDATA rest[3];
    ULONG fetched = 0;
    CHECK(clone->Next(3, rest, nullptr) == E_POINTER);
    CHECK(clone->Next(3, rest, &fetched) == S_FALSE);
    REQUIRE(fetched == 2);
    CHECK(clone->Reset() == S_OK);
    CHECK(clone->Skip(3) == S_OK);
    clone.Reset();
    for (ULONG i = 0; i < fetched; ++i) {
        CHECK(rest[i].dwCookie == cookies[i + 1]);
        CHECK(rest[i].pUnk->Release() == 0);
    }
}

TEST_CASE_FIXTURE(Source, "a point is found by its interface and keeps its container alive") {
    CZyvComPtr<IConnectionPoint> found, listed;
    CHECK(source->FindConnectionPoint(IID_IUnknown, found.Receive()) == CONNECT_E_NOCONNECTION);
    REQUIRE(source->FindConnectionPoint(IID_IPropertyNotifySink, found.Receive()) == S_OK);
    CHECK(found.Get() == &source->otherEvents);
    CHECK(CountReferences(source.Get()) == 2);
    CHECK(found.Query<IUnknown>(IID_IUnknown).Get() == found.Get());

    CZyvComPtr<IEnumConnectionPoints> points;
    REQUIRE(source->EnumConnectionPoints(points.Receive()) == S_OK);
    CHECK(points->Next(1, listed.Receive(), nullptr) == S_OK);
    CHECK(listed.Get() == &point);
}

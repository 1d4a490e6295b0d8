#include "stand-ins/common/event-connection.h"
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

// A sink that adds "LABEL event" to the log.
EventHandler LogTo(Lines& log, const std::string& label, HRESULT answer = S_OK) {
    return [&log, label, answer](const Event& event) {
        log.push_back(label + " " + event.Name());
        return answer;
    };
}

} // namespace

TEST_CASE_FIXTURE(OpenTab, "addFrame fires NavigateComplete2, and three more events for a complete frame") {
    CHECK(Call("addFrame", {"tab", "a", false, "a-url", "interactive", Page("a")}) == kDone);
    CHECK(TakeNotes() == Lines{R"(NavigateComplete2 "a-url")"});

    CHECK(Call("addFrame", {"tab", "b", false, "b-url", "Complete", Page("b")}) == kDone);
    CHECK(TakeNotes() == Lines{R"(NavigateComplete2 "b-url")", R"(DocumentComplete "b-url")",
                               R"(onload "b-url" complete)", R"(onreadystatechange "b-url" complete)"});

    CHECK(Call("addFrame", {"tab", "b", false, Undefined{}, Undefined{}, Undefined{}}) == kDone);
    CHECK(TakeNotes() == Lines{R"(NavigateComplete2 "")"});
}

TEST_CASE_FIXTURE(OpenTab, "updateFrame fires only when the state crosses complete") {
    const struct {
        ScriptValue url, state;
        Lines events;
        const char* stateAfter;
    } kSteps[] = {
        {Undefined{}, "interactive", {}, "interactive"},
        {"new",
         "COMPLETE",
         {R"(DocumentComplete "new")", R"(onload "new" complete)", R"(onreadystatechange "new" complete)"},
         "complete"},
        {Undefined{}, "complete", {}, "complete"},
        {"newer", Undefined{}, {}, "complete"},
        {Undefined{},
         "Loading",
         {R"(onreadystatechange "newer" loading)", R"(onunload "newer" loading)"},
         "loading"},
        {Undefined{}, "uninitialized", {}, "initial"},
    };
    for (const auto& step : kSteps) {
        CHECK(Call("updateFrame", {"tab", "top", step.url, step.state}) == kDone);
        CHECK(TakeNotes() == step.events);
        CHECK(ReadyStateOf(top) == step.stateAfter);
    }
}

TEST_CASE_FIXTURE(OpenTab, "removeFrame fires two events whatever the state, and removes only when told to") {
    const Frame inner = AddInnerFrame("inner");
    const Lines kEvents = {R"(onreadystatechange "inner-url" initial)", R"(onunload "inner-url" initial)"};

    CHECK(Call("removeFrame", {"tab", "inner", false}) == kDone);
    CHECK(TakeNotes() == kEvents);
    CHECK(InnerFramesOf(top).size() == 1);
    CHECK(CallJS(inner, L"f", VARIANT_FALSE) == S_OK);

    CHECK(Call("removeFrame", {"tab", "inner", true}) == kDone);
    CHECK(TakeNotes() == kEvents);
    CHECK(InnerFramesOf(top).empty());
    CHECK(CallJS(inner, L"f", VARIANT_FALSE) == E_FAIL);

    CHECK(Call("updateFrame", {"tab", "inner", "url", "complete"}) == kDone);
    CHECK(TakeNotes() == Lines{});
}

TEST_CASE_FIXTURE(OpenTab, "navigation events go to the top frame's sinks, page events to the frame's own") {
    const Frame inner = AddInnerFrame("inner");
    Lines log;
    std::vector<CEventConnection> connections;
    for (const auto& [frame, label] : {std::pair{top, "top"}, {inner, "inner"}}) {
        connections.emplace_back(frame.Get(), DIID_DWebBrowserEvents, LogTo(log, "the old interface"));
        connections.emplace_back(frame.Get(), DIID_DWebBrowserEvents2,
                                 LogTo(log, label + std::string(" browser")));
        connections.emplace_back(frame.Get(), kWindowEvents, LogTo(log, label + std::string(" window")));
        connections.emplace_back(frame.Get(), kDocumentEvents, LogTo(log, label + std::string(" document")));
    }
    for (const CEventConnection& connection : connections)
        CHECK(connection.IsAdvised());

    product.onEvent = [&](std::string_view, const Frame& frame) { CHECK(frame == inner); };
    CHECK(Call("addFrame", {"tab", "inner", false, "url", "complete", Page("inner")}) == kDone);
    CHECK(Call("removeFrame", {"tab", "inner", true}) == kDone);
    CHECK(log == Lines{"top browser NavigateComplete2", "top browser DocumentComplete", "inner window onload",
                       "inner document onreadystatechange", "inner document onreadystatechange",
                       "inner window onunload"});
}

TEST_CASE_FIXTURE(OpenTab, "sinks are called in order, past one that fails and one that left") {
    Lines log;
    const CEventConnection first(top.Get(), kWindowEvents, LogTo(log, "first", E_FAIL));
    CEventConnection second(top.Get(), kWindowEvents, LogTo(log, "second"));
    const CEventConnection third(top.Get(), kWindowEvents, LogTo(log, "third"));
    CHECK(second.Unadvise() == S_OK);

    CHECK(Call("removeFrame", {"tab", "top", false}) == kDone);
    CHECK(log == Lines{"first onunload", "third onunload"});
}

TEST_CASE_FIXTURE(OpenTab,
                  "a sink may unadvise itself and others, and advise new ones, in the middle of an event") {
    Lines log;
    std::vector<CEventConnection> connections, latecomers;
    connections.emplace_back(top.Get(), kWindowEvents, [&](const Event&) {
        CHECK(connections[0].Unadvise() == S_OK);
        CHECK(connections[1].Unadvise() == S_OK);
        // Enough to make the list of sinks move.
        for (int i = 0; i < 100; ++i)
            latecomers.emplace_back(top.Get(), kWindowEvents, [](const Event&) { return S_OK; });
        log.push_back("first");
        return S_OK;
    });
    connections.emplace_back(top.Get(), kWindowEvents, LogTo(log, "second"));
    connections.emplace_back(top.Get(), kWindowEvents, LogTo(log, "third"));

    CHECK(Call("removeFrame", {"tab", "top", false}) == kDone);
    CHECK(Call("removeFrame", {"tab", "top", false}) == kDone);
    CHECK(log == Lines{"first", "third onunload", "third onunload"});
}

TEST_CASE_FIXTURE(OpenTab, "the container lists four standard connection points") {
    const auto container = Query<IConnectionPointContainer>(top);
    CZyvComPtr<IEnumConnectionPoints> points;
    REQUIRE(container->EnumConnectionPoints(points.Receive()) == S_OK);

    CZyvComPtr<IConnectionPoint> point;
    for (const IID& expected :
         {DIID_DWebBrowserEvents, DIID_DWebBrowserEvents2, kWindowEvents, kDocumentEvents}) {
        REQUIRE(points->Next(1, point.Receive(), nullptr) == S_OK);
        IID events{};
        CZyvComPtr<IConnectionPointContainer> owner;
        CHECK(point->GetConnectionInterface(&events) == S_OK);
        CHECK(bool(events == expected));
        CHECK(point->GetConnectionPointContainer(owner.Receive()) == S_OK);
        CHECK(owner == container);
        CHECK(Query<IConnectionPoint>(point) == point);
    }
    CHECK(points->Next(1, point.Receive(), nullptr) == S_FALSE);
    CHECK(container->FindConnectionPoint(IID_IDispatch, point.Receive()) == CONNECT_E_NOCONNECTION);
}

TEST_CASE_FIXTURE(OpenTab, "a connection point lists its sinks and refuses strangers") {
    CZyvComPtr<IConnectionPoint> point;
    REQUIRE(Query<IConnectionPointContainer>(top)->FindConnectionPoint(kWindowEvents, point.Receive()) ==
            S_OK);
    DWORD cookie = 0;
    CHECK(point->Advise(product.site.Get(), &cookie) == CONNECT_E_CANNOTCONNECT);
    CHECK(point->Unadvise(0) == CONNECT_E_NOCONNECTION);

    // The one sink is the add-on's.
    CZyvComPtr<IEnumConnections> connections;
    REQUIRE(point->EnumConnections(connections.Receive()) == S_OK);
    CONNECTDATA found[2] = {};
    ULONG count = 0;
    CHECK(connections->Next(2, found, &count) == S_FALSE);
    REQUIRE(count == 1);
    found[0].pUnk->Release();
    CHECK(point->Unadvise(found[0].dwCookie) == S_OK);
    CHECK(point->Unadvise(found[0].dwCookie) == CONNECT_E_NOCONNECTION);
}

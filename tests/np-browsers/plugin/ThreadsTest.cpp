// The add-on's own threads against the plug-in thread.
#include "stand-ins/common/event-connection.h"
#include "stand-ins/common/thread.h"
#include "tests/support/plugin-fixture.h"

#include <list>

using namespace standin;

namespace {

// One letter, repeated to a length that only it has: half of one such text and half of another show.
std::string Pattern(int round) {
    const int letter = round % 26;
    return std::string(10 + 20 * letter, 'a' + letter);
}

bool IsWhole(const std::string& text) {
    return text.empty() || (text[0] >= 'a' && text == Pattern(text[0] - 'a'));
}

bool IsWholeProperty(const Frame& frame, const wchar_t* name) {
    const std::string text = ReadProperty(frame, name);
    return text == "failed" || IsWhole(text.substr(1, text.size() - 2));
}

// Threads that use everything that a site leads to, over and over, for as long as this object lives.
class CBusyAddOn {
public:
    static constexpr int kThreads = 3;

    CBusyAddOn() {
        for (int i = 0; i < kThreads; ++i)
            m_threads.emplace_back([this] { Work(); });
    }
    ~CBusyAddOn() { m_bStop = true; }

    void SetSite(IUnknown* site) {
        const CZyvCritSecLock lock(m_lock);
        m_site = site;
    }

    std::atomic<int> framesRead = 0, tornValues = 0, lostFrames = 0, passes = 0;
    std::atomic<int> callBudget = 0; // keeps the threads from filling the queue faster than it runs

private:
    void Work() {
        for (; !m_bStop; ++passes) {
            CZyvCritSecLock lock(m_lock);
            const CZyvComPtr<IUnknown> site = m_site;
            lock.Unlock();

            const Frame top = FrameOf(site.Get());
            if (!top)
                continue;
            Use(top);
            for (const Frame& inner : InnerFramesOf(top)) {
                if (inner)
                    Use(inner);
                else // only once the browser is gone, which cuts off its top frame as well
                    lostFrames += FrameOf(top.Get()) != nullptr;
            }
        }
    }

    void Use(const Frame& frame) {
        const CEventConnection connection(frame.Get(), kWindowEvents, [](const Event&) { return S_OK; });
        const std::string state = ReadyStateOf(frame);
        int torn = state != "initial" && state != "loading" && state != "complete";
        torn += !IsWhole(UrlOf(frame)) + !IsWholeProperty(frame, L"browser-window-id") +
                !IsWholeProperty(frame, L"browser-type");
        for (const Field& field : ReadFields(ElementsOf(frame)))
            torn += field.tag != "input" || field.value.empty() || !IsWhole(field.value);
        if (FrameOf(frame.Get())) // or else the browser went meanwhile, and the reads were right to fail
            tornValues += torn;

        VARIANT_BOOL visible;
        SHANDLE_PTR window;
        HostOf(frame)->GetToolbarVisible(&visible);
        frame->get_HWND(&window);
        if (--callBudget >= 0)
            CallBack(frame);
        ++framesRead;
    }

    static void CallBack(const Frame& frame) {
        CZyvVariant text(L"text");
        CallJS(frame, L"f", VARIANT_TRUE, {&text});
        CallJS(frame, L"ResetInputElements", VARIANT_TRUE);
        Navigate(frame, L"url");
        HostOf(frame)->ShowToolbar(VARIANT_TRUE);
        HostOf(frame)->RunOnPluginThread([](void*) {}, nullptr);
    }

    CZyvCritSec m_lock;
    CZyvComPtr<IUnknown> m_site;
    std::atomic<bool> m_bStop = false;
    std::list<CThread> m_threads;
};

} // namespace

TEST_CASE_FIXTURE(RunningPlugin,
                  "the add-on's threads call in while frames, browsers and the instance come and go") {
    CBusyAddOn addOn;
    product.bQuiet = true;
    // A sink holds one frame's lock and goes on to others, in the order opposite to the threads'.
    product.onEvent = [&](std::string_view, const Frame& frame) {
        for (const Frame& other : InnerFramesOf(FrameOf(product.site.Get())))
            addOn.tornValues += !IsWhole(UrlOf(other)) + !IsWholeProperty(frame, L"browser-window-id");
    };

    size_t callsReceived = 0;
    for (int round = 0; round < 400 || addOn.framesRead < 2000; ++round) {
        const std::string text = Pattern(round);
        Call("Initialize", {nullptr, text});
        if (round % 20 == 0) {
            Call("addBrowser", {"tab", Page("tab")});
            addOn.SetSite(product.site.Get());
        }
        const std::string id = std::to_string(round % 5);
        addOn.callBudget = 4;
        Call("addFrame", {"tab", id, id == "0", text, "loading", Page(id)});
        Call("onMessage", {"tab", id, "AutoFill", FieldsJson(3, text)});
        Call("updateFrame", {"tab", id, Pattern(round + 7), "complete"});
        Call("updateToolbarPosition", {"tab", false, text, "popup"});
        Call("removeFrame", {"tab", std::to_string((round + 2) % 5), true});
        instance.SetWindow(instance.Window());
        callsReceived += TakePageCalls().size();
    }

    addOn.callBudget = 1000;
    instance.Destroy();
    for (const int passes = addOn.passes; addOn.passes < passes + 100;)
        Sleep(1);
    CHECK(addOn.tornValues.load() == 0);
    CHECK(addOn.lostFrames.load() == 0);
    CHECK(callsReceived > 0);
}

TEST_CASE_FIXTURE(OpenTab,
                  "a thread that lists the frames sees whole lists while the map grows and shrinks") {
    constexpr int kLasting = 40, kPassing = 120;
    product.bQuiet = true;
    product.answers[Request::ListenToFrame] = E_FAIL; // so that a removed frame is freed at once
    const auto addFrame = [&](int id) {
        Call("addFrame", {"tab", id, false, "url", "loading", Undefined{}});
    };
    for (int id = 0; id < kLasting; ++id)
        addFrame(id);

    std::atomic<bool> bStop = false;
    std::atomic<int> lists = 0, badLists = 0;
    const CThread thread([&, document = DocumentOf(top)] {
        for (CZyvComPtr<IHTMLFramesCollection2> frames; !bStop; ++lists) {
            LONG length = 0;
            if (document->get_frames(frames.Receive()) == S_OK)
                frames->get_length(&length);
            badLists += length < kLasting || length > kLasting + kPassing;
        }
    });
    for (int round = 0; round < 30 || lists < 1000; ++round) {
        for (int id = kLasting; id < kLasting + kPassing; ++id)
            addFrame(id);
        for (int id = kLasting; id < kLasting + kPassing; ++id)
            Call("removeFrame", {"tab", id, true});
    }
    bStop = true;
    CHECK(badLists.load() == 0);
}

TEST_CASE_FIXTURE(OpenTab, "a sink may wait for a thread that reads the frames and calls back") {
    const Frame inner = AddInnerFrame("inner");
    Lines seen;
    product.onEvent = [&](std::string_view name, const Frame& frame) {
        RunOnOtherThread([&] {
            const size_t frames = InnerFramesOf(FrameOf(product.site.Get())).size();
            seen.push_back(std::string(name) + " " + ReadyStateOf(frame) + " " + std::to_string(frames));
            Navigate(frame, L"url");
        });
    };
    CHECK(Call("updateFrame", {"tab", "inner", "url", "complete"}) == kDone);
    CHECK(seen == Lines{"DocumentComplete complete 1", "onload complete 1", "onreadystatechange complete 1"});
    CHECK(TakePageCalls().size() == 3);
}

TEST_CASE_FIXTURE(OpenTab, "a sink may wait for a thread that advises and unadvises, even this very sink") {
    std::vector<HRESULT> answers;
    CEventConnection connection(top.Get(), kWindowEvents, [&](const Event&) {
        RunOnOtherThread([&] {
            for (const IID& events : {kWindowEvents, kDocumentEvents})
                answers.push_back(CEventConnection(top.Get(), events, {}).Unadvise());
            answers.push_back(connection.Unadvise());
        });
        return S_OK;
    });
    CHECK(Call("removeFrame", {"tab", "top", false}) == kDone);
    CHECK(answers == std::vector<HRESULT>(3, S_OK));
}

TEST_CASE_FIXTURE(OpenTab, "Unadvise from another thread waits for the event that is being delivered") {
    std::atomic<bool> bStarted = false, bUnadvised = false;
    std::optional<CThread> thread;
    CEventConnection connection(top.Get(), kWindowEvents, [&](const Event&) {
        thread.emplace([&] {
            bStarted = true;
            bUnadvised = connection.Unadvise() == S_OK;
        });
        while (!bStarted)
            Sleep(1);
        Sleep(200);
        CHECK_FALSE(bUnadvised);
        return S_OK;
    });
    CHECK(Call("removeFrame", {"tab", "top", false}) == kDone);
    thread.reset();
    CHECK(bUnadvised);
}

// The built DLL between the stand-in browser and the stand-in add-on, which reads back every field.
#include "bench/autofill-document.h"
#include "bench/measure.h"
#include "bench/rows.h"
#include "stand-ins/browser/browser.h"
#include "stand-ins/browser/heap-usage.h"

using namespace standin;

namespace {

constexpr int kTopFrame = 0;
constexpr int kInnerFrame = 1;

struct Form {
    size_t fieldCount;
    std::string document = MakeAutoFillDocument(fieldCount);
};

struct FieldCounter final : CProductWatcher {
    void OnFieldsRead(size_t count) override { fieldsRead += count; }

    size_t fieldsRead = 0;
};

// Plays the extension's script.
class CExtension {
public:
    CExtension() { Call("Initialize", {MakePageObject(), "chrome"}); }

    void OpenTab() {
        Call("addBrowser", {"tab", MakePageObject()});
        for (const int frame : {kTopFrame, kInnerFrame})
            Call("addFrame", {"tab", frame, frame == kTopFrame, "url", "complete", MakePageObject()});
    }

    void ReportForm(int frame, const Form& form) {
        Call("onMessage", {"tab", frame, "AutoFill", form.document});
        Expect(std::exchange(m_addOn.fieldsRead, 0) == form.fieldCount, "the add-on missed a field");
    }

    void CloseTab() {
        Call("removeBrowser", {"tab"});
        Expect(m_browser.Runtime().TakeFaults().empty(), "the plug-in broke the browser's rules");
    }

private:
    void Call(const std::string& method, const ScriptValues& args) {
        Expect(Invoke(m_plugin, method, args).bSucceeded, "a script method failed");
    }

    FieldCounter m_addOn;
    CBrowser m_browser{m_addOn};
    const CInstance m_instance{m_browser};
    const CScriptObject m_plugin = m_instance.Scriptable();
};

// Wine's GetProcessHandleCount always answers 0, so this tries the values that handles take, which are the
// lowest free multiples of four.
int CountHandles() {
    constexpr ULONG kStep = 4;
    constexpr ULONG kLast = 0x10000;
    int count = 0;
    for (ULONG value = kStep; value <= kLast; value += kStep) {
        DWORD flags;
        count += GetHandleInformation(ULongToHandle(value), &flags);
    }
    Expect(count > 0, "handles cannot be counted");
    return count;
}

// Each size has a frame of its own, and so pays for freeing its own earlier fields.
void BenchAutoFill(CExtension& extension) {
    const Form large{10'000}, small{1'000};
    extension.OpenTab();
    Report("autofill-scale",
           TimeRatio([&] { extension.ReportForm(kTopFrame, large); },
                     [&] { extension.ReportForm(kInnerFrame, small); }),
           12);
    extension.CloseTab();
}

void BenchCycles(CExtension& extension) {
    const Form form{5};
    const auto runCycles = [&](int count) {
        for (int i = 0; i < count; ++i) {
            extension.OpenTab();
            extension.ReportForm(kTopFrame, form);
            extension.ReportForm(kInnerFrame, form);
            extension.CloseTab();
        }
    };
    runCycles(100); // fills the caches, OLE's of free BSTRs among them
    const int handlesBefore = CountHandles();
    const double bytesBefore = HeapBytesInUse();
    runCycles(10'000);
    Report("cycles-heap-growth-bytes", HeapBytesInUse() - bytesBefore, 0);
    Report("cycles-handle-growth", CountHandles() - handlesBefore, 0);
}

} // namespace

void BenchPlugin() {
    CExtension extension;
    BenchAutoFill(extension);
    BenchCycles(extension);
}

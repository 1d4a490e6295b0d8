// The lines that the plug-in leaves in its log ring, which a crash report carries.
// Shares: desktop
#include "stand-ins/common/text.h"
#include "tests/support/plugin-fixture.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"

#include <regex>
#include <span>

using namespace standin;

namespace {

bool IsPrefixUnit(wchar_t unit) {
    return unit >= L' ' && unit <= L'~';
}

// The lines of the plug-in's log ring that hold `text`, which ends one. The DLL keeps the ring scrambled in
// its own writable memory, which is where a crash report takes it from; this reads it there, as a dump reader
// would.
Lines LoggedLinesWith(std::wstring_view text) {
    const auto* base = reinterpret_cast<const char*>(GetModuleHandleW(kPluginFile));
    REQUIRE(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const std::span sections(IMAGE_FIRST_SECTION(headers), headers->FileHeader.NumberOfSections);

    Lines lines;
    for (const IMAGE_SECTION_HEADER& section : sections) {
        if (!(section.Characteristics & IMAGE_SCN_MEM_WRITE))
            continue;
        std::wstring memory(reinterpret_cast<const wchar_t*>(base + section.VirtualAddress),
                            section.Misc.VirtualSize / sizeof(wchar_t));
        ZyvScrambleLogRing(memory.data(), memory.size() * sizeof(wchar_t));
        for (size_t at = memory.find(text); at != memory.npos; at = memory.find(text, at + 1)) {
            size_t start = at;
            while (start > 0 && IsPrefixUnit(memory[start - 1]))
                --start;
            const size_t end = memory.find(L'\n', at + text.size() - 1);
            lines.push_back(ToUtf8(std::wstring_view(memory).substr(start, end + 1 - start)));
        }
    }
    return lines;
}

// A window that "initUI" takes for Chrome's main window, and the engine that it makes.
struct MainWindow : OpenTab {
    MainWindow() { REQUIRE(Call("initUI") == kDone); }

    CWindow main = MakeWindow(L"Chrome_WidgetWin_1", WS_POPUP, {0, 0, 100, 100});
};

} // namespace

TEST_CASE_FIXTURE(RunningPlugin, "the module lock's line names the instance by its NPP") {
    const Lines lines = LoggedLinesWith(L" LM: rc=0 L=0 LL=0 ML=1\n");
    REQUIRE(lines.size() == 1);
    std::smatch tag;
    REQUIRE(std::regex_search(lines[0], tag, std::regex(": ([0-9A-Fa-f]{8}) LM: ")));
    CHECK(std::stoul(tag[1], nullptr, 16) == reinterpret_cast<uintptr_t>(instance.Handle()));
}

TEST_CASE_FIXTURE(MainWindow,
                  "each non-fatal assertion of the script methods leaves its line in the log ring") {
    struct Case {
        std::string method;
        ScriptValues args;
        HRESULT engineAnswer;
        const wchar_t* line; // file, line, code and text
    };
    constexpr HRESULT kRefused = E_ACCESSDENIED;
    const Case cases[] = {
        {"Initialize", {7, "chrome"}, S_OK, L"ASSERT plugin:125 0 \n"},
        {"Initialize", {Undefined{}, 7}, S_OK, L"ASSERT plugin:135 0 \n"},
        {"addFrame", {"other", "f", false, "url", "loading", Undefined{}}, S_OK, L"ASSERT plugin:283 0 \n"},
        {"setCurrentBrowser", {"tab"}, kRefused, L"ASSERT plugin:522 -2147024891 \n"},
        {"focusSearchBox", {7}, S_OK, L"ASSERT plugin:538 0 \n"},
        {"focusSearchBox", {"{}"}, S_OK, L"ASSERT plugin:544 0 not a rect\n"},
        {"ensureUptodate", {7}, S_OK, L"ASSERT plugin:559 0 \n"},
        {"ensureUptodate", {Page("settings")}, kRefused, L"ASSERT plugin:568 -2147024891 \n"},
        {"ensureUptodate", {Page("read-only")}, S_OK, L"ASSERT plugin:572 0 \n"},
        {"setUIItemsInfo", {"toolbar", "[]"}, kRefused, L"ASSERT plugin:602 -2147024891 \n"},
        {"setUIItemsInfo", {"Toolbar", "[]"}, S_OK, L"ASSERT plugin:606 0 \n"},
        {"onUIEvent", {"{}"}, kRefused, L"ASSERT plugin:625 -2147024891 \n"},
    };
    for (const Case& row : cases) {
        INFO(row.method, " ", ToUtf8(row.line));
        product.answers[Request::EngineCall] = row.engineAnswer;
        Call(row.method, row.args);
        const Lines lines = LoggedLinesWith(row.line);
        CHECK(lines.size() == 1);
        for (const std::string& line : lines)
            CHECK(std::regex_match(line, std::regex(R"(\d{6}\.\d{3} t=[0-9a-f]+: ASSERT [^\n]*\n)")));
    }
}

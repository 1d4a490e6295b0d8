// What the DLL holds just for being loaded, and what it leaves once freed.
#include "stand-ins/browser/heap-usage.h"
#include "tests/support/plugin-fixture.h"

#include <winternl.h>

#include <cwchar>
#include <iterator>
#include <map>

using namespace standin;

namespace {

// Other processes may have the plug-in loaded too, so whether the object exists tells nothing.
int CountOwnHandlesTo(const CZyvHandle& object) {
    constexpr LONG kHandleStep = 4, kHandleLimit = 4096;
    const auto isSame = ZyvGetProc<BOOL(WINAPI*)(HANDLE, HANDLE)>(GetModuleHandleW(L"kernelbase.dll"),
                                                                  "CompareObjectHandles");
    REQUIRE(bool(isSame));
    int count = 0;
    for (LONG value = kHandleStep; value < kHandleLimit; value += kHandleStep)
        count += isSame(object.Get(), LongToHandle(value)) != FALSE;
    return count;
}

using HandleCounts = std::map<std::wstring, int>;

// Wine's GetProcessHandleCount always answers 0, so this tries the values that handles take.
HandleCounts CountHandlesByType() {
    constexpr ULONG_PTR kHandleStep = 4, kHandleLimit = 0x10000;
    constexpr auto kObjectTypeInformation = static_cast<OBJECT_INFORMATION_CLASS>(2);
    const auto queryObject =
        ZyvGetProc<decltype(&NtQueryObject)>(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject");
    REQUIRE(bool(queryObject));
    HandleCounts counts;
    for (ULONG_PTR value = kHandleStep; value < kHandleLimit; value += kHandleStep) {
        DWORD flags = 0;
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        if (!GetHandleInformation(handle, &flags))
            continue;
        alignas(UNICODE_STRING) BYTE type[1024];
        const auto* name = reinterpret_cast<const UNICODE_STRING*>(type);
        if (queryObject(handle, kObjectTypeInformation, type, sizeof type, nullptr) >= 0)
            ++counts[std::wstring(name->Buffer, name->Length / sizeof(wchar_t))];
        else
            ++counts[L"(unknown)"];
    }
    REQUIRE_FALSE(counts.empty());
    return counts;
}

// The static C++ runtime's unwinder makes one semaphore, for the list of modules whose frames it knows, when
// the module registers its frames at load. It keeps the handle in a variable of its own and never closes it.
constexpr int kUnwinderSemaphoresPerLoad = 1;

const std::string kProductKeptLoaded = "Kavitane.dll is still loaded";

// One round as a browser makes it: it loads the plug-in, shows a page with one frame in it, closes the page
// and unloads the plug-in. Whether it went well is counted rather than checked, since a passed check may
// itself take memory.
bool BrowseOnce() {
    ProductRecorder product;
    product.bQuiet = true;
    CBrowser browser(product);
    bool bSound = true;
    {
        CInstance instance(browser);
        const CScriptObject plugin = instance.Scriptable();
        for (const auto& [method, args] : std::initializer_list<std::pair<const char*, ScriptValues>>{
                 {"Initialize", {MakePageObject(), "chrome"}},
                 {"addBrowser", {"tab", MakePageObject()}},
                 {"addFrame", {"tab", "top", true, "url", "complete", MakePageObject()}},
                 {"removeBrowser", {"tab"}}})
            bSound &= Invoke(plugin, method, args).bSucceeded;
    }
    product.site.Reset();
    product.currentBrowser.Reset();
    // The product stays loaded because the test holds it.
    return browser.Close() == Lines{kProductKeptLoaded} && bSound;
}

bool LoadAndFreeOnce() {
    const HMODULE module = LoadLibraryW(BesideProgram(kPluginFile).c_str());
    return module && FreeLibrary(module);
}

void CheckRoundsLeaveNothing(bool (*round)()) {
    constexpr int kWarmUpRounds = 3, kRounds = 20;
    const auto run = [round](int rounds) {
        int failed = 0;
        for (int i = 0; i < rounds; ++i)
            failed += !round();
        return failed;
    };
    // The first rounds make what the system keeps once any module has been loaded, or any window shown.
    REQUIRE(run(kWarmUpRounds) == 0);
    const HandleCounts handlesBefore = CountHandlesByType();
    const size_t bytesBefore = HeapBytesInUse();
    const int failedRounds = run(kRounds);
    const size_t bytesAfter = HeapBytesInUse();
    const HandleCounts handlesAfter = CountHandlesByType();

    REQUIRE(failedRounds == 0);
    // Less than a byte a round: now and then Wine itself keeps a few bytes more.
    CHECK(bytesAfter < bytesBefore + kRounds);
    HandleCounts grown;
    for (const auto& [type, count] : handlesAfter) {
        const auto before = handlesBefore.find(type);
        if (const int more = count - (before == handlesBefore.end() ? 0 : before->second); more > 0)
            grown[type] = more;
    }
    const int semaphores = grown[L"Semaphore"];
    grown.erase(L"Semaphore");
    CHECK(semaphores <= kRounds * kUnwinderSemaphoresPerLoad);
    for (const auto& [type, more] : grown)
        CHECK_MESSAGE(more == 0, ToUtf8(type), " handles grew by ", more);
}

void CheckLoadsLeaveNothing() {
    SUBCASE("loaded and freed, with no call in between") {
        CheckRoundsLeaveNothing(LoadAndFreeOnce);
    }
    SUBCASE("loaded by a browser that shows a page in it") {
        // Built the same way, the stand-in product would leave a semaphore of its own each round: the test
        // keeps it loaded, and counts the plug-in alone.
        const CZyvModule product(LoadLibraryW(BesideProgram(kProductFile).c_str()));
        REQUIRE(product);
        CheckRoundsLeaveNothing(BrowseOnce);
    }
}

// Under Wine's heap checking the heap grows over the rounds even for a DLL that holds nothing.
bool IsWineCheckingHeap() {
    constexpr DWORD kValueSize = 512;
    wchar_t value[kValueSize];
    const DWORD length = GetEnvironmentVariableW(L"WINEDEBUG", value, kValueSize);
    return length > 0 && length < kValueSize && std::wcsstr(value, L"heap");
}

// Runs one case of this program in a copy of it without Wine's heap checking, and gives its exit code.
DWORD RunCaseUncheckedHeap(const char* name) {
    wchar_t program[MAX_PATH];
    REQUIRE(GetModuleFileNameW(nullptr, program, MAX_PATH) < MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\" \"-tc=";
    for (const char* c = name; *c; ++c)
        commandLine += static_cast<wchar_t>(*c);
    commandLine += L"\"";

    wchar_t checks[512]{};
    GetEnvironmentVariableW(L"WINEDEBUG", checks, std::size(checks));
    SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const BOOL bStarted = CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                         nullptr, &startup, &started);
    SetEnvironmentVariableW(L"WINEDEBUG", checks);
    REQUIRE(bStarted);
    const CZyvHandle process(started.hProcess), thread(started.hThread);
    WaitForSingleObject(process.Get(), INFINITE);
    DWORD exitCode = 0;
    REQUIRE(GetExitCodeProcess(process.Get(), &exitCode));
    return exitCode;
}

constexpr char kLoadsLeaveNothing[] =
    "a load and unload of the DLL leaves no heap bytes and no handles but the runtime's one semaphore";

} // namespace

TEST_CASE(kLoadsLeaveNothing) {
    if (IsWineCheckingHeap())
        CHECK(RunCaseUncheckedHeap(kLoadsLeaveNothing) == 0);
    else
        CheckLoadsLeaveNothing();
}

TEST_CASE("the product's two mutexes are open, and not owned, from load to unload") {
    for (const std::wstring name : {L"Interprocess", L"Hook"}) {
        INFO(ToUtf8(name));
        const std::wstring fullName = L"{C4E7F019-8B26-4D5A-9E31-7F2A6B8C0D93} " + name;
        CZyvModule plugin(LoadLibraryW(BesideProgram(kPluginFile).c_str()));
        const CZyvHandle mutex(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, fullName.c_str()));
        REQUIRE(mutex);
        CHECK(CountOwnHandlesTo(mutex) == 2);
        CHECK_FALSE(ReleaseMutex(mutex.Get()));
        plugin.Free();
        CHECK(CountOwnHandlesTo(mutex) == 1);
    }
}

// What the DLL holds just for being loaded.
#include "tests/support/plugin-fixture.h"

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

} // namespace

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

#include "tests/support/heap-check.h"

#include <windows.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <malloc.h>

namespace {

std::atomic<bool> g_bDamageSeen = false;

void Check(HANDLE heap, void* block) {
    const DWORD lastError = GetLastError();
    if (block && !HeapValidate(heap, 0, block))
        g_bDamageSeen = true;
    SetLastError(lastError);
}

BOOL WINAPI CheckedFree(HANDLE heap, DWORD flags, void* block) {
    Check(heap, block);
    return HeapFree(heap, flags, block);
}

void* WINAPI CheckedReAlloc(HANDLE heap, DWORD flags, void* block, SIZE_T size) {
    Check(heap, block);
    return HeapReAlloc(heap, flags, block, size);
}

template <class T>
T* At(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

// The slot through which a module calls the function it imports under this name.
DWORD* FindImportSlot(HMODULE module, const char* name) {
    const auto* headers = At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
    const DWORD imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (auto* library = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports); library->Name; ++library) {
        DWORD* slot = At<DWORD>(module, library->FirstThunk);
        for (auto* entry = At<DWORD>(module, library->OriginalFirstThunk); *entry; ++entry, ++slot) {
            if (!IMAGE_SNAP_BY_ORDINAL(*entry) &&
                std::strcmp(At<IMAGE_IMPORT_BY_NAME>(module, *entry)->Name, name) == 0)
                return slot;
        }
    }
    return nullptr;
}

template <class Function>
bool RedirectRuntimeImport(const char* name, Function* replacement) {
    DWORD* slot = FindImportSlot(GetModuleHandleW(L"msvcrt.dll"), name);
    DWORD protection = 0;
    if (!slot || !VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection))
        return false;
    *slot = std::bit_cast<DWORD>(replacement);
    return VirtualProtect(slot, sizeof *slot, protection, &protection);
}

} // namespace

bool CheckHeapBlocksOnRelease() {
    return RedirectRuntimeImport("HeapFree", CheckedFree) &&
           RedirectRuntimeImport("HeapReAlloc", CheckedReAlloc);
}

bool IsHeapSound() {
    return !g_bDamageSeen && _heapchk() == _HEAPOK && HeapValidate(GetProcessHeap(), 0, nullptr);
}

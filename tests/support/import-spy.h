#pragma once

#include <doctest/doctest.h>

#include <windows.h>

// Sends the test program's calls of one imported function to `spy` while it lives. For the few calls whose
// effect Wine does not show. Declare the import's slot by its linker name:
//
//     extern decltype(&SendInput) g_sendInputSlot asm("__imp__SendInput@12");
template <typename Function>
class CImportSpy {
public:
    CImportSpy(Function& slot, Function spy) : m_slot(slot), m_original(slot) {
        DWORD protection = 0;
        REQUIRE(VirtualProtect(&slot, sizeof slot, PAGE_READWRITE, &protection));
        slot = spy;
    }
    CImportSpy(const CImportSpy&) = delete;
    CImportSpy& operator=(const CImportSpy&) = delete;
    ~CImportSpy() { m_slot = m_original; }

private:
    Function& m_slot;
    Function m_original;
};

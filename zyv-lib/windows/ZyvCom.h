#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <objbase.h>
#include <windows.h>

// Creates a COM object through a DLL's exported DllGetClassObject, without any registration.
// An empty `module` is loaded from `dllPath`; otherwise the path is not used and may be null.
// On success `module` stays loaded and must outlive the object. On failure it is freed, also when the
// caller had loaded it, and `*object` is null.
HRESULT ZyvCreateObjectFromDll(const wchar_t* dllPath, REFCLSID classId, REFIID interfaceId, void** object,
                               CZyvModule& module);

// The last error of the calling thread as a failure HRESULT.
HRESULT ZyvGetLastErrorResult();

// Owns one OleInitialize of the calling thread. Destroy it on that thread.
class CZyvOleInit {
public:
    CZyvOleInit(); // calls Init and drops its error text
    CZyvOleInit(const CZyvOleInit&) = delete;
    CZyvOleInit& operator=(const CZyvOleInit&) = delete;
    ~CZyvOleInit();

    // Only for an object that is not initialised yet.
    bool Init(CZyvString& error);
    bool IsInitialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

// Owns one CoInitializeEx of the calling thread, when it succeeded. Destroy it on that thread.
class CZyvComApartment {
public:
    explicit CZyvComApartment(DWORD model) : m_bEntered(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    CZyvComApartment(const CZyvComApartment&) = delete;
    CZyvComApartment& operator=(const CZyvComApartment&) = delete;
    ~CZyvComApartment() {
        if (m_bEntered)
            CoUninitialize();
    }

private:
    bool m_bEntered;
};

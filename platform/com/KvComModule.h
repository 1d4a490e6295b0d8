#pragma once

#include "zyv-lib/portable/coll/zyv-array.h"
#include "zyv-lib/windows/ZyvHolders.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <windows.h>
#include <oaidl.h>

// A registered type library.
struct KvTypeLibrary {
    GUID id;
    WORD major;
    WORD minor;
};

// What the COM objects of one DLL share. Safe from any thread between Init and Term.
class CKvComModule {
public:
    // For process attach and process detach.
    void Init(HMODULE module) { m_module = module; }
    void Term();

    // The description of an interface, loaded once. A failure is the loader's, and is not remembered.
    HRESULT GetTypeInfo(const KvTypeLibrary& library, REFIID iid, LCID locale, CZyvComPtr<ITypeInfo>& info);

    // LoadLibraryW under this DLL's own manifest, so that the host's has no say in what the library binds to.
    // On failure the result is empty and GetLastError tells why.
    CZyvModule LoadLibraryIsolated(const wchar_t* path);

private:
    struct LoadedType {
        IID iid;
        CZyvComPtr<ITypeInfo> info;
    };

    CZyvComPtr<ITypeInfo> FindLoadedType(REFIID iid);
    HANDLE GetActivationContext();

    HMODULE m_module = nullptr;

    CZyvCritSec m_lock; // never held while the system loads something
    CZyvArray<LoadedType> m_types;
    CZyvHolder<HANDLE, ReleaseActCtx, nullptr, ZyvIsValidHandle> m_activationContext;
};

extern CKvComModule g_comModule;

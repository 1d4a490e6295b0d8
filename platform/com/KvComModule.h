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
    // For process attach and process detach. When the whole process ends, nothing is released: the other
    // threads were killed wherever they stood, perhaps inside COM.
    void Init(HMODULE module) { m_module = module; }
    void Term(bool bProcessEnds);

    HINSTANCE GetInstance() const { return m_module; }

    // The description of an interface, loaded once. A failure is the loader's, and is not remembered.
    HRESULT GetTypeInfo(const KvTypeLibrary& library, REFIID iid, LCID locale, CZyvComPtr<ITypeInfo>& info);

    // LoadLibraryW under this DLL's own manifest, so that the host's has no say in what the library binds to.
    // On failure the result is empty and GetLastError tells why.
    CZyvModule LoadLibraryIsolated(const wchar_t* path);

private:
    friend class CKvActivationScope;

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

// While it lives, this DLL's own manifest is the thread's activation context. Its end keeps the last error.
class CKvActivationScope {
public:
    explicit CKvActivationScope(CKvComModule& module = g_comModule);
    CKvActivationScope(const CKvActivationScope&) = delete;
    CKvActivationScope& operator=(const CKvActivationScope&) = delete;
    ~CKvActivationScope();

    // Ends the activation at once, with every one begun after it and not yet ended, as a stack unwound past
    // them leaves them. The end of the object then does nothing.
    void EndEarly();

private:
    ULONG_PTR m_cookie = 0;
    bool m_bActivated = false;
};

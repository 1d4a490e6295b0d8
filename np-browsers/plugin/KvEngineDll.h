// Finding the product DLL, Kavitane.dll, and proving that it works. For the plug-in thread.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <unknwn.h>

#include <memory>

// Where the first successful probe found the DLL; empty until then.
extern CZyvString g_strEngineDllPath;

// The first file that exists of: `name` (taken from `folder` unless absolute), the DLL in `folder` and in the
// two folders above it, and the three places that the registry names. On failure `path` stays as it was.
bool KvFindEngineDll(const CZyvString& name, const CZyvString& folder, CZyvString& path);

// The DLL stays loaded for as long as one of these lives.
using KvEngineDllPin = std::shared_ptr<const CZyvModule>;

// Keeps the DLL loaded and one of its objects alive.
class KvEngineProbeHolder {
public:
    bool Load(const CZyvString& path);
    void Release();

    KvEngineDllPin Pin() const { return m_module; }

private:
    KvEngineDllPin m_module;
    CZyvComPtr<IUnknown> m_probe;
};

#include "np-browsers/plugin/KvEngineDll.h"

#include "platform/com/KvComModule.h"
#include "platform/product/KvProduct.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/windows/SafeRegKey.h"
#include "zyv-lib/windows/ZyvCom.h"

CZyvString g_strEngineDllPath;

namespace {

constexpr wchar_t kTypeLibraryKey[] = L"TypeLib\\{7D14E6B9-2A58-4F37-8C0D-3B6A9E21F5C7}\\1.0\\0\\win32";

CZyvString DllInRegisteredFolder(const wchar_t* key, const wchar_t* name) {
    const CZyvString folder = ZyvRegGetString(HKEY_CURRENT_USER, key, name);
    return folder.IsEmpty() ? folder : ZyvJoinPath(folder, L"Kavitane.dll");
}

} // namespace

bool KvFindEngineDll(const CZyvString& name, const CZyvString& folder, CZyvString& path) {
    const CZyvString candidates[] = {
        ZyvIsAbsolutePath(name) ? name : ZyvJoinPath(folder, name),
        ZyvJoinPath(folder, L"Kavitane.dll"),
        ZyvJoinPath(folder, L"..\\Kavitane.dll"),
        ZyvJoinPath(folder, L"..\\..\\Kavitane.dll"),
        ZyvRegGetString(HKEY_CLASSES_ROOT, kTypeLibraryKey, L""),
        DllInRegisteredFolder(L"Software\\Zyvan Systems", L"KavitaneFolder"),
        DllInRegisteredFolder(L"Software\\Zyvan Systems\\Kavitane", L"HDDProgFilesPath"),
    };
    for (const CZyvString& candidate : candidates) {
        if (!candidate.IsEmpty() && ZyvFileExists(candidate)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool KvEngineProbeHolder::Load(const CZyvString& path) {
    Release();
    CZyvModule module = g_comModule.LoadLibraryIsolated(path);
    if (!module || FAILED(ZyvCreateObjectFromDll(nullptr, CLSID_KvEngineProbe, IID_IUnknown,
                                                 m_probe.ReceiveVoid(), module)))
        return false;
    m_module = std::make_shared<const CZyvModule>(std::move(module));
    return true;
}

void KvEngineProbeHolder::Release() {
    m_probe.Reset();
    m_module.reset();
}

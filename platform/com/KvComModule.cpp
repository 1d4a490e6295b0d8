#include "platform/com/KvComModule.h"

#include "zyv-lib/portable/io/zyv-path.h"

#include <oleauto.h>

#include <utility>

CKvComModule g_comModule;

void CKvComModule::Term(bool bProcessEnds) {
    if (bProcessEnds) {
        for (LoadedType& type : m_types)
            type.info.Detach();
        m_activationContext.Detach();
    }
    m_types.RemoveAll();
    m_activationContext.Reset();
}

HRESULT CKvComModule::GetTypeInfo(const KvTypeLibrary& library, REFIID iid, LCID locale,
                                  CZyvComPtr<ITypeInfo>& info) {
    info = FindLoadedType(iid);
    if (info)
        return S_OK;

    CZyvComPtr<ITypeLib> types;
    HRESULT result = LoadRegTypeLib(library.id, library.major, library.minor, locale, types.Receive());
    if (SUCCEEDED(result))
        result = types->GetTypeInfoOfGuid(iid, info.Receive());
    if (FAILED(result))
        return result;

    CZyvCritSecLock lock(m_lock);
    if (!FindLoadedType(iid))
        m_types.Add({iid, info});
    return S_OK;
}

CZyvComPtr<ITypeInfo> CKvComModule::FindLoadedType(REFIID iid) {
    CZyvCritSecLock lock(m_lock);
    for (const LoadedType& type : m_types) {
        if (type.iid == iid)
            return type.info;
    }
    return {};
}

CZyvModule CKvComModule::LoadLibraryIsolated(const wchar_t* path) {
    const CKvActivationScope activation(*this);
    return CZyvModule(LoadLibraryW(path));
}

// Not a valid handle when the module has no manifest.
HANDLE CKvComModule::GetActivationContext() {
    if (CZyvCritSecLock lock(m_lock); m_activationContext)
        return m_activationContext.Get();

    ACTCTXW source{};
    source.cbSize = sizeof(source);
    source.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    source.hModule = m_module;
    source.lpResourceName = ISOLATIONAWARE_MANIFEST_RESOURCE_ID;
    const CZyvString path = ZyvGetModuleFilePath(m_module);
    source.lpSource = path.GetString();
    decltype(m_activationContext) created(CreateActCtxW(&source));

    CZyvCritSecLock lock(m_lock);
    if (!m_activationContext)
        m_activationContext = std::move(created);
    return m_activationContext.Get();
}

CKvActivationScope::CKvActivationScope(CKvComModule& module) {
    const HANDLE context = module.GetActivationContext();
    m_bActivated = ZyvIsValidHandle(context) && ActivateActCtx(context, &m_cookie);
}

CKvActivationScope::~CKvActivationScope() {
    const DWORD error = GetLastError();
    if (m_bActivated)
        DeactivateActCtx(0, m_cookie);
    SetLastError(error);
}

void CKvActivationScope::EndEarly() {
    if (std::exchange(m_bActivated, false))
        DeactivateActCtx(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, m_cookie);
}

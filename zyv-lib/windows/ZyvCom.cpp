#include "zyv-lib/windows/ZyvCom.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <ole2.h>

namespace {

constexpr ZyvAssertSite kOleInitTwice{"ZyvCom", 64};

// The factory's code lies in the module, so it is released here, before the caller may free that.
HRESULT CreateThroughFactory(const CZyvModule& module, REFCLSID classId, REFIID interfaceId, void** object) {
    const auto getClassObject = module.GetProc<LPFNGETCLASSOBJECT>("DllGetClassObject");
    if (!getClassObject)
        return E_FAIL;

    CZyvComPtr<IClassFactory> factory;
    if (const HRESULT result = getClassObject(classId, IID_IClassFactory, factory.ReceiveVoid());
        FAILED(result))
        return result;
    if (!factory)
        return E_FAIL;

    if (const HRESULT result = factory->CreateInstance(nullptr, interfaceId, object); FAILED(result))
        return result;
    return *object ? S_OK : E_FAIL;
}

} // namespace

HRESULT ZyvCreateObjectFromDll(const wchar_t* dllPath, REFCLSID classId, REFIID interfaceId, void** object,
                               CZyvModule& module) {
    *object = nullptr;
    if (!module) {
        module.Reset(LoadLibraryW(dllPath));
        if (!module)
            return ZyvGetLastErrorResult();
    }
    const HRESULT result = CreateThroughFactory(module, classId, interfaceId, object);
    if (FAILED(result)) {
        *object = nullptr;
        module.Free();
    }
    return result;
}

HRESULT ZyvGetLastErrorResult() {
    const DWORD code = GetLastError();
    return code == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(code);
}

CZyvOleInit::CZyvOleInit() {
    CZyvString error;
    Init(error);
}

CZyvOleInit::~CZyvOleInit() {
    if (m_initialized)
        OleUninitialize();
}

bool CZyvOleInit::Init(CZyvString& error) {
    if (m_initialized) {
        // A second OleInitialize would never be balanced.
        ZyvReport(kOleInitTwice);
        return true;
    }
    const HRESULT result = OleInitialize(nullptr);
    m_initialized = SUCCEEDED(result);
    if (!m_initialized)
        error = L"Cannot init OLE: " + ZyvGetErrorText(result);
    return m_initialized;
}

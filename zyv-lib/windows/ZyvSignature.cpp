#include "zyv-lib/windows/ZyvSignature.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>

namespace {

// Zero for a good signature, else the reason.
DWORD VerifyTrust(decltype(&WinVerifyTrust) winVerifyTrust, const wchar_t* path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path;

    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_IGNORE;
    data.dwProvFlags = WTD_REVOCATION_CHECK_NONE;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    SetLastError(ERROR_SUCCESS);
    const LONG result = winVerifyTrust(nullptr, &action, &data);
    if (result == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    // The last error is the more exact of the two: it tells a missing signature from an unreadable one.
    const DWORD reason = GetLastError();
    return reason != ERROR_SUCCESS ? reason : result;
}

} // namespace

bool ZyvVerifyFileSignature(const wchar_t* path, bool& bUnsigned, CZyvString& error) {
    bUnsigned = false;
    const CZyvModule wintrust(LoadLibraryW(L"wintrust.dll"));
    const auto winVerifyTrust = wintrust.GetProc<decltype(&WinVerifyTrust)>("WinVerifyTrust");
    if (!winVerifyTrust)
        return ZyvFail(error, wintrust ? L"cannot load WinVerifyTrust" : L"cannot load wintrust.dll");

    const DWORD reason = VerifyTrust(winVerifyTrust, path);
    bUnsigned = reason == static_cast<DWORD>(TRUST_E_NOSIGNATURE);
    if (reason == ERROR_SUCCESS || bUnsigned)
        return true;
    return ZyvFail(error, L"cannot verify signature: " + ZyvGetErrorText(reason));
}

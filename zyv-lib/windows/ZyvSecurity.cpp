#include "zyv-lib/windows/ZyvSecurity.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/windows/ZyvCom.h"
#include "zyv-lib/windows/ZyvSystem.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <aclapi.h>
#include <sddl.h>

namespace {

// Empty on failure, with the reason in the thread's last error.
CZyvHandle OpenTokenForQuery(HANDLE process) {
    HANDLE token = nullptr;
    return CZyvHandle(OpenProcessToken(process, TOKEN_QUERY, &token) ? token : nullptr);
}

// Zero on failure, with the reason in the thread's last error.
DWORD GetTokenInfoSize(HANDLE token, TOKEN_INFORMATION_CLASS kind) {
    DWORD size = 0;
    const bool tooSmall =
        !GetTokenInformation(token, kind, nullptr, 0, &size) && GetLastError() == ERROR_INSUFFICIENT_BUFFER;
    return tooSmall ? size : 0;
}

bool CheckLinkedTokenMembership(PSID group, BOOL& member) {
    const CZyvHandle token = OpenTokenForQuery(GetCurrentProcess());
    if (!token)
        return false;

    TOKEN_LINKED_TOKEN link{};
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenLinkedToken, &link, sizeof link, &size)) {
        // These two mean that the user has no elevated token, which answers the question.
        const DWORD code = GetLastError();
        return code == ERROR_NO_SUCH_LOGON_SESSION || code == ERROR_PRIVILEGE_NOT_HELD;
    }
    const CZyvHandle linkedToken(link.LinkedToken);
    return CheckTokenMembership(linkedToken.Get(), group, &member);
}

DWORD MakeFullAccessList(PSID user, CZyvLocalPtr<ACL>& list) {
    EXPLICIT_ACCESSW entry{};
    entry.grfAccessPermissions = GENERIC_ALL;
    entry.grfAccessMode = GRANT_ACCESS;
    entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_USER;
    entry.Trustee.ptstrName = static_cast<wchar_t*>(user);
    return SetEntriesInAclW(1, &entry, nullptr, list.Receive());
}

bool FailLevel(const wchar_t* text, CZyvString& error) {
    return ZyvFail(error, ZyvFormatted(L"ZyvGetProcessIntegrityLevel: %s", text));
}

bool FailLevelWithLastError(const wchar_t* step, CZyvString& error) {
    const CZyvString reason = ZyvGetLastErrorText();
    return FailLevel(step + reason, error);
}

bool ReadIntegrityLevel(HANDLE token, DWORD& level, CZyvString& error) {
    DWORD size = GetTokenInfoSize(token, TokenIntegrityLevel);
    if (size == 0)
        return FailLevelWithLastError(L"cannot get token info size: ", error);

    CZyvHeapPtr<TOKEN_MANDATORY_LABEL> label;
    if (!label.Alloc(size) || !GetTokenInformation(token, TokenIntegrityLevel, label.Get(), size, &size))
        return FailLevelWithLastError(L"cannot get token info: ", error);

    const UCHAR* count = GetSidSubAuthorityCount(label->Label.Sid);
    if (!count || *count == 0)
        return FailLevelWithLastError(L"cannot get SID info: ", error);
    level = *GetSidSubAuthority(label->Label.Sid, *count - 1);
    return true;
}

} // namespace

void CZyvSid::Init(const wchar_t* stringSid) {
    if (!ZyvIsVistaOrLater())
        return;
    if (stringSid)
        ConvertStringSidToSidW(stringSid, m_sid.Receive());
    else
        ZyvGetAdminUserSid(*this);
}

HRESULT CZyvSid::SetFileLabel(const wchar_t* path, bool bLow) const {
    return ZyvIsVistaOrLater() ? ZyvSetIntegrityLabel(path, SE_FILE_OBJECT, nullptr, Get(), bLow) : S_OK;
}

bool ZyvIsUserAdmin(bool& bMember, bool bCheckLinkedToken) {
    bMember = false;
    SID_IDENTIFIER_AUTHORITY authority = {SECURITY_NT_AUTHORITY};
    CZyvHolder<PSID, FreeSid> administrators;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                  0, 0, 0, 0, administrators.Receive()))
        return false;

    BOOL member = FALSE;
    if (!CheckTokenMembership(nullptr, administrators.Get(), &member))
        return false;
    if (!member && bCheckLinkedToken && ZyvIsVistaOrLater() &&
        !CheckLinkedTokenMembership(administrators.Get(), member))
        return false;
    bMember = member;
    return true;
}

bool ZyvGetTokenUser(CZyvLocalPtr<TOKEN_USER>& user, HANDLE token) {
    DWORD size = GetTokenInfoSize(token, TokenUser);
    if (size == 0)
        return false;
    CZyvLocalPtr<TOKEN_USER> block(static_cast<TOKEN_USER*>(LocalAlloc(LPTR, size)));
    if (!block || !GetTokenInformation(token, TokenUser, block.Get(), size, &size))
        return false;
    user = std::move(block);
    return true;
}

bool ZyvGetProcessTokenUser(CZyvLocalPtr<TOKEN_USER>& user) {
    const CZyvHandle token = OpenTokenForQuery(GetCurrentProcess());
    return token && ZyvGetTokenUser(user, token.Get());
}

bool ZyvGetAdminUserSid(CZyvSid& sid) {
    bool member = false;
    CZyvLocalPtr<TOKEN_USER> user;
    if (!ZyvIsUserAdmin(member, false) || !member || !ZyvGetProcessTokenUser(user) ||
        !IsValidSid(user->User.Sid))
        return false;

    const DWORD size = GetLengthSid(user->User.Sid);
    CZyvLocalPtr<> copy(LocalAlloc(LPTR, size));
    if (!copy || !CopySid(size, copy.Get(), user->User.Sid))
        return false;
    sid.m_sid = std::move(copy);
    return true;
}

HRESULT ZyvSetIntegrityLabel(const wchar_t* name, SE_OBJECT_TYPE type, HANDLE handle, PSID sid, bool bLow) {
    CZyvLocalPtr<> descriptor;
    PACL label = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            bLow ? L"S:(ML;;NW;;;LW)" : L"S:(ML;;NW;;;ME)", SDDL_REVISION_1, descriptor.Receive(), nullptr) ||
        !GetSecurityDescriptorSacl(descriptor.Get(), &present, &label, &defaulted))
        return ZyvGetLastErrorResult();

    SECURITY_INFORMATION parts = LABEL_SECURITY_INFORMATION;
    CZyvLocalPtr<ACL> access;
    if (type == SE_FILE_OBJECT && sid) {
        if (const DWORD code = MakeFullAccessList(sid, access))
            return HRESULT_FROM_WIN32(code);
        parts |= DACL_SECURITY_INFORMATION;
    }

    if (!name && !ZyvIsValidHandle(handle))
        return E_HANDLE;
    const DWORD code = name ? SetNamedSecurityInfoW(const_cast<wchar_t*>(name), type, parts, nullptr, nullptr,
                                                    access.Get(), label)
                            : SetSecurityInfo(handle, type, parts, nullptr, nullptr, access.Get(), label);
    return HRESULT_FROM_WIN32(code);
}

void ZyvSetKernelObjectLabel(SE_OBJECT_TYPE type, HANDLE handle, const wchar_t* name) {
    if (ZyvIsVistaOrLater())
        ZyvSetIntegrityLabel(name, type, handle, nullptr, true);
}

bool ZyvGetProcessIntegrityLevel(DWORD processId, DWORD* level, CZyvString& error) {
    if (!level)
        return FailLevel(L"bad arg", error);
    *level = 0;
    if (!GetProcAddress(GetModuleHandleW(L"kernel32"), "GetProductInfo"))
        return FailLevel(L"not Vista or W-7: no GetProductInfo", error);

    const CZyvHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process)
        return FailLevelWithLastError(L"cannot open process: ", error);
    const CZyvHandle token = OpenTokenForQuery(process.Get());
    if (!token)
        return FailLevelWithLastError(L"cannot open token: ", error);
    return ReadIntegrityLevel(token.Get(), *level, error);
}

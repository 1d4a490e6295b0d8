#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <windows.h>
#include <accctrl.h>

// Owns one security identifier, or none.
class CZyvSid {
public:
    // Takes the SID written as `stringSid` ("S-1-5-..."), or for null that of ZyvGetAdminUserSid.
    // Does nothing before Windows Vista.
    void Init(const wchar_t* stringSid = nullptr);

    // ZyvSetIntegrityLabel for a file, with the held SID. Does nothing before Windows Vista.
    HRESULT SetFileLabel(const wchar_t* path, bool bLow) const;

    PSID Get() const { return m_sid.Get(); }

private:
    friend bool ZyvGetAdminUserSid(CZyvSid& sid);

    CZyvLocalPtr<> m_sid;
};

// Finds out whether the calling thread runs as an administrator; with `bCheckLinkedToken` also whether it
// would once elevated. The result says whether the test ran, `bMember` what it found.
bool ZyvIsUserAdmin(bool& bMember, bool bCheckLinkedToken);

bool ZyvGetTokenUser(CZyvLocalPtr<TOKEN_USER>& user, HANDLE token);
bool ZyvGetProcessTokenUser(CZyvLocalPtr<TOKEN_USER>& user);

// The SID of the process's user, but only when that user runs as an administrator.
bool ZyvGetAdminUserSid(CZyvSid& sid);

// Gives an object the low or the medium mandatory integrity label: the one called `name`, or for a null name
// the one behind `handle`. A file with a `sid` also gets an access list that grants that user everything.
HRESULT ZyvSetIntegrityLabel(const wchar_t* name, SE_OBJECT_TYPE type, HANDLE handle, PSID sid, bool bLow);

// Gives an object the low label, so that sandboxed processes can use it. Does nothing before Windows Vista.
void ZyvSetKernelObjectLabel(SE_OBJECT_TYPE type, HANDLE handle, const wchar_t* name);

// `*level` receives one of the SECURITY_MANDATORY_..._RID values, or 0 on failure.
bool ZyvGetProcessIntegrityLevel(DWORD processId, DWORD* level, CZyvString& error);

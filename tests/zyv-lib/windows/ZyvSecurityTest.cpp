#include "zyv-lib/windows/ZyvSecurity.h"

#include "tests/support/import-spy.h"
#include "tests/support/temp-folder.h"
#include "zyv-lib/portable/io/zyv-file-stream.h"

#include <doctest/doctest.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

extern decltype(&SetSecurityInfo) g_setByHandleSlot asm("__imp__SetSecurityInfo@28");
extern decltype(&SetNamedSecurityInfoW) g_setByNameSlot asm("__imp__SetNamedSecurityInfoW@28");

namespace {

std::string SidText(PSID sid) {
    CZyvLocalPtr<char> text;
    return sid && ConvertSidToStringSidA(sid, text.Receive()) ? text.Get() : "";
}

// Wine drops the label that these two functions are given, so the tests look at the request itself.
std::string g_requested;

std::string DescribeEntry(PACL list) {
    void* entry = nullptr;
    REQUIRE((list && list->AceCount == 1 && GetAce(list, 0, &entry)));
    // Label entries and access entries have the same layout.
    auto& fields = *static_cast<ACCESS_ALLOWED_ACE*>(entry);
    const char* right = fields.Mask == GENERIC_ALL                          ? "all for "
                        : fields.Mask == SYSTEM_MANDATORY_LABEL_NO_WRITE_UP ? "no writing below "
                                                                            : "? ";
    return right + SidText(&fields.SidStart);
}

template <typename Object>
DWORD WINAPI RecordRequest(Object, SE_OBJECT_TYPE, SECURITY_INFORMATION parts, PSID, PSID, PACL access,
                           PACL label) {
    g_requested = parts & LABEL_SECURITY_INFORMATION ? DescribeEntry(label) : "";
    if (parts & DACL_SECURITY_INFORMATION)
        g_requested += ", " + DescribeEntry(access);
    return ERROR_SUCCESS;
}

std::string CurrentUserSid() {
    wchar_t name[256];
    wchar_t domain[256];
    alignas(DWORD) BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD nameSize = std::size(name);
    DWORD domainSize = std::size(domain);
    DWORD sidSize = sizeof sid;
    SID_NAME_USE use;
    REQUIRE(GetUserNameW(name, &nameSize));
    REQUIRE(LookupAccountNameW(nullptr, name, sid, &sidSize, domain, &domainSize, &use));
    return SidText(sid);
}

} // namespace

TEST_CASE("the user and the administrator test agree with the system's") {
    CZyvLocalPtr<TOKEN_USER> user;
    REQUIRE(ZyvGetProcessTokenUser(user));
    CHECK(SidText(user->User.Sid) == CurrentUserSid());
    CHECK_FALSE(ZyvGetTokenUser(user, nullptr));

    bool member = !IsUserAnAdmin();
    REQUIRE(ZyvIsUserAdmin(member, false));
    CHECK(member == (IsUserAnAdmin() != FALSE));

    CZyvSid sid;
    sid.Init();
    CHECK(SidText(sid.Get()) == (member ? CurrentUserSid() : ""));
    sid.Init(L"S-1-5-32-545");
    CHECK(SidText(sid.Get()) == "S-1-5-32-545");
}

TEST_CASE("an object gets the label asked for, and only a file also its user's access") {
    const CImportSpy byHandle(g_setByHandleSlot, &RecordRequest<HANDLE>);
    const CImportSpy byName(g_setByNameSlot, &RecordRequest<wchar_t*>);
    const CZyvHandle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    CZyvSid sid;

    CHECK(sid.SetFileLabel(L"C:\\file", false) == S_OK);
    CHECK(g_requested == "no writing below S-1-16-8192");

    sid.Init(L"S-1-5-32-545");
    CHECK(sid.SetFileLabel(L"C:\\file", true) == S_OK);
    CHECK(g_requested == "no writing below S-1-16-4096, all for S-1-5-32-545");

    CHECK(ZyvSetIntegrityLabel(nullptr, SE_KERNEL_OBJECT, mutex.Get(), sid.Get(), false) == S_OK);
    CHECK(g_requested == "no writing below S-1-16-8192");

    ZyvSetKernelObjectLabel(SE_KERNEL_OBJECT, mutex.Get(), nullptr);
    CHECK(g_requested == "no writing below S-1-16-4096");
}

TEST_CASE("closing a file stream labels the file only on request, and only after write access") {
    const CImportSpy byName(g_setByNameSlot, &RecordRequest<wchar_t*>);
    const CTempFolder folder;
    const CZyvString path(folder.Write(L"file", ""));
    const auto isLabelled = [&](bool bRequest, DWORD access, const wchar_t* mode) {
        CZyvFile file;
        CZyvString error;
        g_requested.clear();
        file.SetLowIntegrityLabel(bRequest);
        REQUIRE((file.Open(path, access, 0, OPEN_EXISTING, 0, mode, 0, error) && file.Close(error)));
        return g_requested.starts_with("no writing below S-1-16-4096");
    };
    CHECK(isLabelled(true, GENERIC_WRITE, L"wb"));
    CHECK_FALSE(isLabelled(false, GENERIC_WRITE, L"wb"));
    CHECK_FALSE(isLabelled(true, GENERIC_READ, L"rb"));
}

TEST_CASE("labelling what is not there is an error") {
    const CTempFolder folder;
    CHECK(CZyvSid().SetFileLabel(folder.PathOf(L"missing").c_str(), true) ==
          HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    CHECK(ZyvSetIntegrityLabel(nullptr, SE_KERNEL_OBJECT, nullptr, nullptr, true) == E_HANDLE);
}

TEST_CASE("a process's integrity level is read, or the failed step is named") {
    DWORD level = 0;
    CZyvString error;
    REQUIRE(ZyvGetProcessIntegrityLevel(GetCurrentProcessId(), &level, error));
    CHECK(level == (IsUserAnAdmin() ? 0x3000u : 0x2000u));

    CHECK_FALSE(ZyvGetProcessIntegrityLevel(0x7FFFFFF0, &level, error));
    CHECK(level == 0);
    CHECK(error.View().starts_with(L"ZyvGetProcessIntegrityLevel: cannot open process: "));
    CHECK(error.View().ends_with(L"(error 87)"));

    CHECK_FALSE(ZyvGetProcessIntegrityLevel(GetCurrentProcessId(), nullptr, error));
    CHECK(error == L"ZyvGetProcessIntegrityLevel: bad arg");
}

#include "zyv-lib/windows/ZyvSecurity.h"

#include "tests/support/temp-folder.h"

#include <doctest/doctest.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

namespace {

std::string SidText(PSID sid) {
    CZyvLocalPtr<char> text;
    return sid && ConvertSidToStringSidA(sid, text.Receive()) ? text.Get() : "";
}

// The SID in the object's mandatory label; empty when it has none.
std::string LabelOf(HANDLE object) {
    alignas(void*) BYTE descriptor[1024];
    DWORD size = 0;
    REQUIRE(
        GetKernelObjectSecurity(object, LABEL_SECURITY_INFORMATION, descriptor, sizeof descriptor, &size));
    PACL list = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    void* entry = nullptr;
    if (!GetSecurityDescriptorSacl(descriptor, &present, &list, &defaulted) || !list ||
        !GetAce(list, 0, &entry))
        return "";
    return SidText(&static_cast<SYSTEM_MANDATORY_LABEL_ACE*>(entry)->SidStart);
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

TEST_CASE("a kernel object gets the label asked for") {
    const CZyvHandle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    ZyvSetKernelObjectLabel(SE_KERNEL_OBJECT, mutex.Get(), nullptr);
    CHECK(LabelOf(mutex.Get()) == "S-1-16-4096");
    CHECK(ZyvSetIntegrityLabel(nullptr, SE_KERNEL_OBJECT, mutex.Get(), nullptr, false) == S_OK);
    CHECK(LabelOf(mutex.Get()) == "S-1-16-8192");
    CHECK(ZyvSetIntegrityLabel(nullptr, SE_KERNEL_OBJECT, nullptr, nullptr, true) == E_HANDLE);
}

TEST_CASE("a labelled file stays open to its user, and a missing one is an error") {
    const CTempFolder folder;
    CZyvSid sid;
    sid.Init();
    CHECK(sid.SetFileLabel(folder.Write(L"file", "old").c_str(), true) == S_OK);
    folder.Write(L"file", "new");
    CHECK(folder.Read(L"file") == "new");
    CHECK(sid.SetFileLabel(folder.PathOf(L"missing").c_str(), true) ==
          HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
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

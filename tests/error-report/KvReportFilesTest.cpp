// Where a report puts its files, and what the settings add to its texts.
#include "error-report/KvCrashZip.h"
#include "error-report/KvMiniDump.h"
#include "error-report/KvSetupLog.h"
#include "error-report/KvSysInfo.h"
#include "error-report/ui/KvCrashProgressDialog.h"
#include "tests/support/import-spy.h"
#include "tests/support/private-registry.h"
#include "tests/support/temp-folder.h"
#include "zyv-lib/portable/util/zyv-osver.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <dbghelp.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

extern decltype(&GetProcAddress) g_getProcAddressSlot asm("__imp__GetProcAddress@8");
extern decltype(&GetUserObjectInformationW)
    g_getUserObjectInformationSlot asm("__imp__GetUserObjectInformationW@20");
extern decltype(&CreateFileW) g_createFileSlot asm("__imp__CreateFileW@28");
extern decltype(&GetLocalTime) g_getLocalTimeSlot asm("__imp__GetLocalTime@4");

namespace {

class CVariable {
public:
    CVariable(const wchar_t* name, const std::wstring& value) : m_name(name) {
        m_bWasSet = GetEnvironmentVariableW(name, m_old, MAX_PATH) != 0;
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~CVariable() { SetEnvironmentVariableW(m_name, m_bWasSet ? m_old : nullptr); }

private:
    const wchar_t* m_name;
    wchar_t m_old[MAX_PATH];
    bool m_bWasSet;
};

BOOL WINAPI FailToWriteDump(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, void*, void*, void*) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

constexpr SYSTEMTIME kReportTime{2012, 6, 1, 4, 9, 8, 7, 0};

// The path of a new folder in `temp` that has `length` characters.
std::wstring FolderOfLength(const CTempFolder& temp, size_t length) {
    const std::wstring folder = temp.Path() + L"\\" + std::wstring(length - temp.Path().size() - 1, L'd');
    std::filesystem::create_directory(folder);
    REQUIRE(folder.size() == length);
    return folder;
}

// The room that a folder leaves for a name, its backslash included; then the names of the first two files
// there, or null where none fits.
struct FittedNames {
    size_t room;
    const wchar_t* first;
    const wchar_t* second;
};

std::wstring LogFolder() {
    wchar_t folder[MAX_PATH];
    REQUIRE(KvSetupLogDefaultFolder(folder, MAX_PATH));
    return folder;
}

} // namespace

TEST_CASE("the log lies in the temporary folder, in its Low subfolder, or at the root of the drive") {
    const CTempFolder temp;
    const CVariable variable(L"TMP", temp.Path());
    CHECK(LogFolder() == temp.Path());
    CHECK(std::filesystem::is_empty(temp.Path()));

    temp.Write(L"Low", "a file is no folder");
    CHECK(LogFolder() == temp.Path());
    std::filesystem::remove(temp.PathOf(L"Low"));
    std::filesystem::create_directory(temp.PathOf(L"Low"));
    CHECK(LogFolder() == temp.PathOf(L"Low"));

    const CVariable missing(L"TMP", temp.PathOf(L"missing"));
    CHECK(LogFolder() == L"C:\\_kv");
    CHECK(RemoveDirectoryW(L"C:\\_kv"));
}

TEST_CASE("the fallback root is the drive or share of the Windows folder") {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\WINNT", L"D:"},
        {L"\\\\server\\share\\win\\nt", L"\\\\server\\share"},
        {L"\\\\server\\share", L"\\\\server\\share"},
        {L"\\windows", L"C:"},
        {L"windows", L"C:"},
        {L"", L"C:"},
    };
    for (const auto& [windowsFolder, root] : cases)
        CHECK(KvGetFallbackRoot(windowsFolder) == root);
}

TEST_CASE("a message that nobody could see goes to the log, once that is open") {
    const CTempFolder temp;
    const CVariable variable(L"TMP", temp.Path());
    const CImportSpy<decltype(&GetUserObjectInformationW)> invisibleStation(
        g_getUserObjectInformationSlot, [](HANDLE, int, void* flags, DWORD size, DWORD*) WINAPI {
            ZeroMemory(flags, size);
            return TRUE;
        });
    CZyvString error;
    REQUIRE(ZyvInitOsInfo(error));

    KvSevereMessageBox(nullptr, L"too early", L"Title", MB_OK);
    KvSetupLogOpen();
    KvSetupLogWrite("caf\xC3\xA9", L"extra", 0xAB, true);
    KvSevereMessageBox(nullptr, L"text", L"Title", MB_OK);
    const std::string log = temp.Read(L"_kv.log");
    CHECK(log.ends_with(" [AB] caf\xC3\xA9 extra\r\n!!! SEVERE MESSAGE BOX: title: Title message: text\n"));
    CHECK(log.find("too early") == std::string::npos);
}

TEST_CASE("a dump and a zip are created under the first name that is free") {
    const CTempFolder temp;
    const SYSTEMTIME time{2012, 6, 1, 4, 9, 8, 7, 0};
    temp.Write(L"_kvd-20120604-090807.tmp", "another report's");
    std::filesystem::create_directory(temp.PathOf(L"_kvd-20120604-090807-001.tmp"));
    for (const wchar_t* name : {L"_kvd-20120604-090807-002.tmp", L"_kvd-20120604-090807-003.tmp"}) {
        CZyvString path, error;
        CHECK(KvCreateDumpFile((temp.Path() + L"\\").c_str(), time, path, error));
        CHECK(path == temp.PathOf(name).c_str());
        CHECK(temp.Read(name).empty());
    }
    CHECK(temp.Read(L"_kvd-20120604-090807.tmp") == "another report's");

    for (const wchar_t* name : {L"_kvcrash-20120604-090807.zip", L"_kvcrash-20120604-090807-001.zip"}) {
        CZyvString chosen;
        CHECK(KvCreateZipFile(temp.Path().c_str(), time, chosen));
        CHECK(chosen == (L"\\" + std::wstring(name)).c_str());
        CHECK(temp.Has(name));
    }
}

TEST_CASE("when every name is taken, no file is written over") {
    const CTempFolder temp;
    const SYSTEMTIME time{2012, 6, 1, 4, 9, 8, 7, 0};
    temp.Write(L"_kvd-20120604-090807.tmp", "taken");
    temp.Write(L"_kvcrash-20120604-090807.zip", "taken");
    for (int number = 1; number <= 999; ++number) {
        wchar_t suffix[8];
        swprintf(suffix, std::size(suffix), L"-%03d", number);
        temp.Write(L"_kvd-20120604-090807" + std::wstring(suffix) + L".tmp", "taken");
        temp.Write(L"_kvcrash-20120604-090807" + std::wstring(suffix) + L".zip", "taken");
    }

    CZyvString path, error;
    CHECK_FALSE(KvCreateDumpFile((temp.Path() + L"\\").c_str(), time, path, error));
    const std::wstring lastPath = temp.PathOf(L"_kvd-20120604-090807-999.tmp");
    CHECK(error == (L"Cannot create minidump file " + lastPath + L": 50").c_str());
    CZyvString name;
    CHECK_FALSE(KvCreateZipFile(temp.Path().c_str(), time, name));
    for (const wchar_t* last : {L"_kvd-20120604-090807-999.tmp", L"_kvcrash-20120604-090807-999.zip"})
        CHECK(temp.Read(last) == "taken");
}

TEST_CASE("a name refused for another reason than that it exists is passed over") {
    // As Windows refuses the name of a file that waits to be deleted, and then cannot find it.
    static decltype(&CreateFileW) realCreateFile = g_createFileSlot;
    const CImportSpy<decltype(&CreateFileW)> pendingDeletes(
        g_createFileSlot, [](const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                             DWORD creation, DWORD attributes, HANDLE model) WINAPI {
            const std::wstring name = std::filesystem::path(path).filename().native();
            if (name == L"_kvd-20120604-090807.tmp" || name == L"_kvcrash-20120604-090807.zip") {
                SetLastError(ERROR_ACCESS_DENIED);
                return INVALID_HANDLE_VALUE;
            }
            return realCreateFile(path, access, share, security, creation, attributes, model);
        });
    const CTempFolder temp;

    CZyvString path, error;
    CHECK(KvCreateDumpFile((temp.Path() + L"\\").c_str(), kReportTime, path, error));
    CHECK(path == temp.PathOf(L"_kvd-20120604-090807-001.tmp").c_str());
    CZyvString name;
    CHECK(KvCreateZipFile(temp.Path().c_str(), kReportTime, name));
    CHECK(name == L"\\_kvcrash-20120604-090807-001.zip");
}

TEST_CASE("a name that would not fit MAX_PATH gives up the end of its time, never its number or extension") {
    const FittedNames zips[] = {
        {33, L"\\_kvcrash-20120604-090807.zip", L"\\_kvcrash-20120604-090807-001.zip"},
        {32, L"\\_kvcrash-20120604-090807.zip", L"\\_kvcrash-20120604-09080-001.zip"},
        {30, L"\\_kvcrash-20120604-090807.zip", L"\\_kvcrash-20120604-090-001.zip"},
        {29, L"\\_kvcrash-20120604-090807.zip", L"\\_kvcrash-20120604-09-001.zip"},
        {28, L"\\_kvcrash-20120604-09080.zip", L"\\_kvcrash-20120604-0-001.zip"},
        {18, L"\\_kvcrash-2012.zip", L"\\_kvcrash--001.zip"},
        {17, L"\\_kvcrash-201.zip", nullptr},
        {13, nullptr, nullptr},
    };
    for (const auto& [room, first, second] : zips) {
        CAPTURE(room);
        const CTempFolder temp;
        const std::wstring folder = FolderOfLength(temp, MAX_PATH - 1 - room);
        for (const wchar_t* expected : {first, second}) {
            CZyvString name;
            CHECK(KvCreateZipFile(folder.c_str(), kReportTime, name) == (expected != nullptr));
            if (expected) {
                CHECK(name == expected);
                CHECK(std::filesystem::exists(folder + name.GetString()));
            }
        }
        CHECK(std::ranges::distance(std::filesystem::directory_iterator(folder)) ==
              (first != nullptr) + (second != nullptr));
    }

    // Here the folder ends in its backslash.
    const FittedNames dumps[] = {
        {25, L"_kvd-20120604-090807.tmp", L"_kvd-20120604-090-001.tmp"},
        {24, L"_kvd-20120604-090807.tmp", L"_kvd-20120604-09-001.tmp"},
        {23, L"_kvd-20120604-09080.tmp", L"_kvd-20120604-0-001.tmp"},
        {9, L"_kvd-.tmp", nullptr},
    };
    for (const auto& [room, first, second] : dumps) {
        CAPTURE(room);
        const CTempFolder temp;
        const std::wstring folder = FolderOfLength(temp, MAX_PATH - 1 - room - 1) + L"\\";
        for (const wchar_t* expected : {first, second}) {
            CZyvString path, error;
            if (expected) {
                CHECK(KvCreateDumpFile(folder.c_str(), kReportTime, path, error));
                CHECK(path == (folder + expected).c_str());
                CHECK(std::filesystem::exists(path.GetString()));
            } else {
                CHECK_FALSE(KvCreateDumpFile(folder.c_str(), kReportTime, path, error));
                CHECK(
                    error ==
                    (L"Cannot create minidump file " + folder + L"_kvd-20120604-090807-001.tmp: ce").c_str());
            }
        }
    }
}

TEST_CASE("when every dump name is taken, the reason goes into the zip and over no report's file") {
    const CTempFolder temp;
    const CImportSpy<decltype(&GetLocalTime)> clock(g_getLocalTimeSlot,
                                                    [](SYSTEMTIME* time) WINAPI { *time = kReportTime; });
    const CImportSpy<decltype(&GetUserObjectInformationW)> invisibleStation(
        g_getUserObjectInformationSlot, [](HANDLE, int, void* flags, DWORD size, DWORD*) WINAPI {
            ZeroMemory(flags, size);
            return TRUE;
        });
    CZyvString error;
    REQUIRE(ZyvInitOsInfo(error)); // the failure then shows no box
    temp.Write(L"_kvd-20120604-090807.tmp", "taken");
    for (int number = 1; number <= 999; ++number) {
        wchar_t name[32];
        swprintf(name, std::size(name), L"_kvd-20120604-090807-%03d.tmp", number);
        temp.Write(name, "taken");
    }

    CKvCrashProgressDialog hidden;
    const std::wstring zip = temp.PathOf(L"report.zip");
    REQUIRE(KvCreateCrashZip(hidden, zip.c_str(), (temp.Path() + L"\\").c_str(), nullptr, L"", false, error));
    int dumps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path())) {
        if (entry.path().filename().native().starts_with(L"_kvd-")) {
            ++dumps;
            CHECK(ReadWholeFile(entry.path()) == "taken");
        }
    }
    CHECK(dumps == 1000);
    const std::string archive = ReadWholeFile(zip);
    CHECK(archive.find("minidump.err") != std::string::npos);
    CHECK(archive.find("minidump.dmp") == std::string::npos);
}

TEST_CASE("the version text shows the user's settings and language") {
    const CPrivateRegistry registry;
    const wchar_t* product = L"Software\\Zyvan Systems\\Kavitane";
    registry.SetString(product, L"RootUserDataDir", L"D:\\data");
    registry.SetString(product, L"RootUserDataDirPort", L"E:\\portable");
    registry.SetDword(product, L"ToolbandVisible", 1);
    registry.SetDword(product, L"WholeLineToolbar", 2);
    registry.SetString(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BrowseNewProcess",
                       L"BrowseNewProcess", L"yes");
    const CVariable german(L"U3_ENV_LANGUAGE", L"1031");

    const CZyvString text = KvGetVersionInfoText();
    for (const wchar_t* piece : {L" (, DEU) ", L" bnp=yes lm=0 tb=1 wl=2 ", L"\n\nD:\\data\nE:\\portable\n"})
        CHECK(text.Find(piece) >= 0);

    const CVariable zero(L"U3_ENV_LANGUAGE", L"0");
    CHECK(KvGetUiLanguageId() == 1024);
}

TEST_CASE("a dump that the system does not write says why") {
    const CImportSpy<decltype(&GetProcAddress)> spy(g_getProcAddressSlot, [](HMODULE, LPCSTR) WINAPI {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(FailToWriteDump));
    });
    CZyvString error = L"earlier";
    CHECK_FALSE(KvWriteMiniDump(GetStdHandle(STD_OUTPUT_HANDLE), nullptr, error));
    CHECK(error == L"MiniDumpWriteDump failed: " + ZyvGetErrorText(ERROR_DISK_FULL));
}

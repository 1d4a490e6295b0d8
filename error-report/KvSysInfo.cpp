#include "error-report/KvSysInfo.h"

#include "kv-settings.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/io/zyv-file-stream.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/util/zyv-crypt.h"
#include "zyv-lib/portable/util/zyv-osver.h"
#include "zyv-lib/portable/util/zyv-tls.h"
#include "zyv-lib/windows/ProcessesInfo.h"
#include "zyv-lib/windows/SafeRegKey.h"
#include "zyv-lib/windows/ZyvSignature.h"
#include "zyv-lib/windows/ZyvLocks.h"
#include "zyv-lib/windows/ZyvModuleInfo.h"
#include "zyv-lib/windows/ZyvSystem.h"
#include "zyv-lib/windows/ZyvVersion.h"

namespace {

constexpr wchar_t kReleaseStamp[] = L" Jun  4 2012 11:39:48";
constexpr wchar_t kProductKey[] = L"Software\\Zyvan Systems\\Kavitane";
constexpr wchar_t kBrowseNewProcessKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BrowseNewProcess";

constexpr DWORD kMegabyte = 1 << 20;
constexpr DWORD kMillisecondsPerSecond = 1000;

struct SysInfo {
    bool collected = false;
    int ieMajor = 0;
    int ieMinor = 0;
    int ieBuild = 0;
    OSVERSIONINFOEXW os{};
    bool server = false;
};

constinit SysInfo g_sysInfo;

CZyvCritSec g_signatureLock;
CZyvString g_strSignatureState;

bool IsServer(const OSVERSIONINFOEXW& os) {
    const WORD version = MAKEWORD(os.dwMinorVersion, os.dwMajorVersion);
    return version == _WIN32_WINNT_WS03 ||
           (version >= _WIN32_WINNT_VISTA && os.wProductType != VER_NT_WORKSTATION);
}

CZyvString ReadUserText(const wchar_t* key, const wchar_t* name) {
    return ZyvRegGetString(HKEY_CURRENT_USER, key, name);
}

// -1 when it is missing.
DWORD ReadProductNumber(const wchar_t* name) {
    return ZyvRegGetDword(HKEY_CURRENT_USER, kProductKey, name, MAXDWORD);
}

CZyvString DescribeExecutable() {
    const ZyvModuleInfo& modules = ZyvGetModuleInfo();
    const CZyvString path = modules.exePath.IsEmpty() ? ZyvGetModuleFilePath(nullptr) : modules.exePath;
    DWORD high = 0;
    DWORD low = 0;
    ZyvGetFileVersionNumbers(path, high, low);
    if (modules.exeFileName == L"chrome.exe" && high == 0 && low == 0)
        ZyvGetFileVersion(L"chrome.dll", high, low);
    return path + L":" + ZyvFormatVersion(high, low);
}

CZyvString TestSignature() {
    bool bUnsigned = false;
    CZyvString error;
    if (!ZyvVerifyFileSignature(ZyvGetModuleInfo().dllPath, bUnsigned, error))
        return L"Cannot verify: " + error;
    return bUnsigned ? L"Bad signature, corrupted file" : L"Signature verified, file OK";
}

DWORD MegabytesRoundedUp(DWORD bytes) {
    return (bytes - 1) / kMegabyte + 1;
}

void AppendAvailability(CZyvString& text, const wchar_t* what, uint64_t available, uint64_t total) {
    text.AppendFormat(L"There are %s free out of %s total bytes of %s.\r\n",
                      ZyvFormatNumberGrouped(available).GetString(),
                      ZyvFormatNumberGrouped(total).GetString(), what);
}

} // namespace

void KvInitSysInfo() {
    if (std::exchange(g_sysInfo.collected, true))
        return;
    CZyvString ignored;
    ZyvInitOsInfo(ignored);
    ZyvGetIeVersion(&g_sysInfo.ieMajor, &g_sysInfo.ieMinor, &g_sysInfo.ieBuild);
    g_sysInfo.os = ZyvGetOsInfo().version;
    if (g_sysInfo.os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        g_sysInfo.os.dwBuildNumber = LOWORD(g_sysInfo.os.dwBuildNumber);
    g_sysInfo.server = IsServer(g_sysInfo.os);
}

CZyvString KvGetVersionInfoText() {
    KvInitSysInfo();
    const OSVERSIONINFOEXW& os = g_sysInfo.os;
    CZyvString text = ZyvFormatted(L"Version %s (, %s)%s\n", kKvProductVersion,
                                   KvGetUiLanguageName().GetString(), kReleaseStamp);
    text.AppendFormat(L"IE: %d.%d.%d bnp=%s lm=0 tb=%d wl=%d tc=0 bc=0 \n", g_sysInfo.ieMajor,
                      g_sysInfo.ieMinor, g_sysInfo.ieBuild,
                      ReadUserText(kBrowseNewProcessKey, L"BrowseNewProcess").GetString(),
                      ReadProductNumber(L"ToolbandVisible"), ReadProductNumber(L"WholeLineToolbar"));
    text.AppendFormat(L"OS: %d.%d build %d (%s) p=%d %s t=%ld\n\n", os.dwMajorVersion, os.dwMinorVersion,
                      os.dwBuildNumber, os.szCSDVersion, os.dwPlatformId, g_sysInfo.server ? L"(svr)" : L"",
                      GetTickCount() / kMillisecondsPerSecond);
    text += ReadUserText(kProductKey, L"RootUserDataDir") + L"\n";
    text += ReadUserText(kProductKey, L"RootUserDataDirPort") + L"\n";
    text += DescribeExecutable() + L"\n";
    text += ZyvGetModuleInfo().dllPath + L" - " + KvCheckModuleSignature() + L"\n";
    CZyvString digest;
    CZyvString error;
    const bool bRead = KvReadWholeFile(digest, error);
    return text + L"hash: " + (bRead ? digest : error) + L"\n";
}

CZyvString KvGetMemoryStatusLine() {
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    return ZyvFormatted(L"Mem %%=%d tp=%ld ap=%ld tf=%ld af=%ld tls=%d", memory.dwMemoryLoad,
                        MegabytesRoundedUp(memory.dwTotalPhys), MegabytesRoundedUp(memory.dwAvailPhys),
                        MegabytesRoundedUp(memory.dwTotalPageFile),
                        MegabytesRoundedUp(memory.dwAvailPageFile), g_nZyvTlsIndex);
}

CZyvString KvGetScreenMetricsLine() {
    TEXTMETRICW font{};
    int bitsPerPixel = 0;
    if (const HDC screen = GetWindowDC(nullptr)) {
        const HGDIOBJ previous = SelectObject(screen, GetStockObject(SYSTEM_FONT));
        GetTextMetricsW(screen, &font);
        bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
    }
    const auto metric = GetSystemMetrics;
    return ZyvFormatted(L"fh=%d ic=%dx%d nm=%d bpx=%d pm=%dx%d vs=%dx%d vl=%d vt=%d", font.tmHeight,
                        metric(SM_CXSMICON), metric(SM_CYSMICON), metric(SM_CMONITORS), bitsPerPixel,
                        metric(SM_CXSCREEN), metric(SM_CYSCREEN), metric(SM_CXVIRTUALSCREEN),
                        metric(SM_CYVIRTUALSCREEN), metric(SM_XVIRTUALSCREEN), metric(SM_YVIRTUALSCREEN));
}

void ZyvGetMemoryInfoText(CZyvString& text) {
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    text += L"--- Memory Info ------------\r\n";
    text.AppendFormat(L"%ld percent of memory is in use.\r\n", memory.dwMemoryLoad);
    AppendAvailability(text, L"physical memory", memory.ullAvailPhys, memory.ullTotalPhys);
    AppendAvailability(text, L"paging file", memory.ullAvailPageFile, memory.ullTotalPageFile);
    AppendAvailability(text, L"virtual memory", memory.ullAvailVirtual, memory.ullTotalVirtual);
}

void ZyvGetProcessesInfoText(CZyvString& text) {
    DWORD high = 0;
    DWORD low = 0;
    ZyvGetModuleVersion(nullptr, high, low);
    CZyvString list;
    KvGetProcessAndModuleList(list, true, true, L"\r\n");
    text += L"--- Processes Info ---------\r\n";
    text +=
        L"Our Module: Path=" + ZyvGetModuleInfo().exePath + L" Ver=" + ZyvFormatVersion(high, low) + L"\r\n";
    text += list;
}

CZyvString KvCheckModuleSignature() {
    // Two threads may report at once. The test runs outside the lock, which a fault in it would leave taken.
    {
        const CZyvCritSecLock lock(g_signatureLock);
        if (!g_strSignatureState.IsEmpty())
            return g_strSignatureState;
    }
    const CZyvString state = TestSignature();
    const CZyvCritSecLock lock(g_signatureLock);
    return g_strSignatureState = state;
}

bool KvReadWholeFile(CZyvString& digest, CZyvString& error) {
    CZyvFile file;
    if (!file.OpenForRead(ZyvGetModuleInfo().dllPath, error))
        return false;
    const int64_t size = file.GetSize();
    if (size < 0)
        return ZyvFail(error, file.GetErrorText());
    CZyvHeapPtr<> bytes;
    if (!bytes.Alloc(static_cast<size_t>(size)))
        return ZyvFail(error, ZyvGetErrorText(ERROR_NOT_ENOUGH_MEMORY));
    uint32_t bytesRead = 0;
    if (!file.Read(bytes.Get(), static_cast<uint32_t>(size), bytesRead, error))
        return false;
    ZyvMd5HexW(digest, bytes.Get(), bytesRead);
    return true;
}

int KvGetUiLanguageId() {
    wchar_t value[32] = L"";
    GetEnvironmentVariableW(L"U3_ENV_LANGUAGE", value, std::size(value));
    const int id = _wtoi(value);
    return id != 0 ? id : LANG_USER_DEFAULT;
}

CZyvString KvGetUiLanguageName() {
    return ZyvGetLangAbbrev(KvGetUiLanguageId());
}

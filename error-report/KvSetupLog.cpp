#include "error-report/KvSetupLog.h"

#include "error-report/KvReportTurn.h"
#include "zyv-lib/portable/diag/zyv-tracer.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/portable/text/zyv-format.h"
#include "zyv-lib/portable/text/zyv-utf.h"
#include "zyv-lib/portable/util/zyv-osver.h"
#include "zyv-lib/windows/ZyvSystem.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

#include <cwchar>
#include <vector>

namespace {

constexpr int kFolderSize = 4096;
constexpr int kLineSize = 8192;
constexpr int kLastCentury = 1900;
constexpr int kThisCentury = 2000;
constexpr wchar_t kSeparator[] = L"\r\n==================\r\n";

bool CopyTo(wchar_t* buffer, int size, const CZyvString& text) {
    if (text.GetLength() >= size)
        return false;
    wcscpy(buffer, text);
    return true;
}

bool IsFolder(const wchar_t* path) {
    return ZyvPathExists(path) && !ZyvFileExists(path);
}

bool OpenLogFile() {
    wchar_t folder[kFolderSize];
    return KvSetupLogDefaultFolder(folder, kFolderSize) && ZyvTracerOpen(CZyvString(folder) + L"\\_kv.log");
}

} // namespace

void KvSetupLogOpen() {
    if (!ZyvTracerIsOpen() && !OpenLogFile())
        return;
    KvSetupLogWrite("\n\n***\n", nullptr, 0, false);
    KvSetupLogWrite("KvSetup started from", ZyvGetModuleFilePath(nullptr), 0, true);
    KvSetupLogWrite("KvSetup command line", nullptr, 0, true);
}

bool KvSetupLogDefaultFolder(wchar_t* buffer, int size) {
    if (!KvTempFolderOrFallback(buffer, size))
        return false;
    const CZyvString low = CZyvString(buffer) + L"\\Low";
    if (ZyvIsVistaOrLater() && IsFolder(low))
        CopyTo(buffer, size, low);
    return true;
}

bool KvTempFolderOrFallback(wchar_t* buffer, int size) {
    const int length = static_cast<int>(GetTempPathW(size, buffer));
    if (length > 0 && length < size && KvIsFolderWritable(buffer, L"kv")) {
        if (buffer[length - 1] == L'\\')
            buffer[length - 1] = 0;
        return true;
    }
    wchar_t windowsFolder[MAX_PATH] = L"";
    GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    return CopyTo(buffer, size, KvGetFallbackRoot(windowsFolder) + L"\\_kv") &&
           (ZyvPathExists(buffer) || CreateDirectoryW(buffer, nullptr));
}

CZyvString KvGetFallbackRoot(const CZyvString& windowsFolder) {
    if (windowsFolder.Mid(1, 2) == L":\\")
        return windowsFolder.Left(2);
    const int afterServer = windowsFolder.Left(2) == L"\\\\" ? windowsFolder.Find(L'\\', 2) : -1;
    if (afterServer < 0)
        return L"C:";
    const int afterShare = windowsFolder.Find(L'\\', afterServer + 1);
    return afterShare < 0 ? windowsFolder : windowsFolder.Left(afterShare);
}

bool KvIsFolderWritable(const wchar_t* folder, const wchar_t* prefix) {
    wchar_t probe[MAX_PATH];
    if (!GetTempFileNameW(folder, prefix, 0, probe))
        return false;
    DeleteFileW(probe);
    return true;
}

void KvSetupLogWrite(const char* utf8Message, const wchar_t* extra, int number, bool bStamp) {
    const int length = CZyvStringA::StringLength(utf8Message);
    std::vector<wchar_t> message(length + 1);
    ZyvUtf8ToUtf16(utf8Message, length, message.data(), length + 1);
    KvSetupLogFormatLine(message.data(), extra, number, bStamp);
}

bool KvSetupLogFormatLine(const wchar_t* message, const wchar_t* extra, int number, bool bStamp) {
    if (!message)
        message = L"";
    if (!bStamp)
        return ZyvTracerWrite(message);
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t line[kLineSize];
    ZyvSnwprintf(line, kLineSize, L"%02hd-%02hd-%02hd %02hd:%02hd:%02hd.%03hd [%X] %s %s\r\n", now.wDay,
                 now.wMonth, now.wYear - (now.wYear < kThisCentury ? kLastCentury : kThisCentury), now.wHour,
                 now.wMinute, now.wSecond, now.wMilliseconds, number, message, extra ? extra : L"");
    return ZyvTracerWrite(line);
}

void KvSetupLogWriteRaw(const wchar_t* text) {
    if (ZyvTracerIsOpen())
        ZyvTracerWrite(text);
}

void KvSetupLogWriteBlock(std::initializer_list<const wchar_t*> texts) {
    CZyvString block = kSeparator;
    for (const wchar_t* text : texts)
        block += text;
    KvSetupLogWriteRaw(block + kSeparator);
}

void KvSevereMessageBox(HWND owner, const wchar_t* text, const wchar_t* title, UINT style) {
    if (ZyvGetOsInfo().interactive) {
        const CKvWaitForUser answer;
        MessageBoxW(owner, text, title, style);
        return;
    }
    KvSetupLogWriteRaw(ZyvFormatted(L"!!! SEVERE MESSAGE BOX: title: %s message: %s\n", title, text));
}

void KvShowReportFailure(HWND progress, const wchar_t* text) {
    KvSevereMessageBox(progress, text, L"Kavitane Crash Reporting", MB_ICONERROR);
}

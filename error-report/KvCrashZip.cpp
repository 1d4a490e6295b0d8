#include "error-report/KvCrashZip.h"

#include "error-report/KvMiniDump.h"
#include "error-report/KvSetupLog.h"
#include "error-report/KvSysInfo.h"
#include "error-report/ui/KvCrashProgressDialog.h"
#include "error-report/zip/ZyvZip.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/portable/diag/zyv-tracer.h"
#include "zyv-lib/portable/io/zyv-file.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <vector>

namespace {

constexpr int kLastFreeNumber = 999;

CZyvStringA ToUtf8WithCrLf(const CZyvString& text) {
    CZyvStringA bytes = ZyvStringToUtf8(text);
    bytes.Replace("\r\n", "\n");
    bytes.Replace("\n", "\r\n");
    return bytes;
}

CZyvStringA MakeSystemText() {
    CZyvString text;
    ZyvGetMemoryInfoText(text);
    text += L"\n" + KvGetScreenMetricsLine();
    ZyvGetProcessesInfoText(text);
    return ZyvStringToUtf8(text);
}

CZyvStringA MakeVersionText(const SYSTEMTIME& time, bool bMemoryFull) {
    CZyvString text = ZyvFormatted(L"%04d/%02d/%02d %02d%02d%02d.%03d\n", time.wYear, time.wMonth, time.wDay,
                                   time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    text += KvGetVersionInfoText() + L"\n" + KvGetMemoryStatusLine() + L"\n";
    if (bMemoryFull)
        text += L"OUT OF MEMORY";
    return ToUtf8WithCrLf(text);
}

CZyvStringA MakeTraceText() {
    std::vector<wchar_t> ring(kZyvLogRingSize);
    const int length = ZyvGetLogRing(ring.data(), kZyvLogRingSize);
    return ToUtf8WithCrLf(CZyvString(ring.data(), length));
}

// The archive while it is written. It shows each step, and remembers whether the disk took everything.
class CCrashArchive {
public:
    explicit CCrashArchive(CKvCrashProgressDialog& progress) : m_progress(progress) {}

    bool Create(const CZyvString& path) {
        m_progress.ShowStep(L"---creating zip file---");
        m_zip.Reset(ZyvZipCreateFile(path));
        return m_zip.IsValid();
    }

    void AddFile(const CZyvString& name, const wchar_t* path) {
        m_progress.ShowStep(L"Add file: " + name);
        Note(ZyvZipAddFile(m_zip.Get(), name, path));
    }

    void AddText(const CZyvString& name, const CZyvStringA& bytes) {
        if (bytes.IsEmpty()) // the writer refuses an empty block
            return AddFile(name, L"NUL");
        m_progress.ShowStep(L"Add file: " + name);
        Note(ZyvZipAddMemory(m_zip.Get(), name, bytes.GetString(), bytes.GetLength()));
    }

    void ShowFailure(const wchar_t* text) const { KvShowReportFailure(m_progress.GetHandle(), text); }

    bool Close() {
        m_progress.ShowStep(L"---closing zip file---");
        return ZyvZipClose(m_zip.Detach()) == kZyvZipOk && m_bAllWritten;
    }

private:
    void Note(ZyvZipResult result) { m_bAllWritten = m_bAllWritten && result != kZyvZipCannotWrite; }

    CKvCrashProgressDialog& m_progress;
    CZyvHolder<HZyvZip, ZyvZipClose> m_zip;
    bool m_bAllWritten = true;
};

CZyvString FormatStem(const wchar_t* prefix, const SYSTEMTIME& time) {
    return ZyvFormatted(L"%s%d%02d%02d-%02d%02d%02d", prefix, time.wYear, time.wMonth, time.wDay, time.wHour,
                        time.wMinute, time.wSecond);
}

// Creates the first of stem + extension and stem + "-001" + extension to "-999" that `folder` holds no file
// or folder of yet, each cut to `room` characters, and closes it. Another process that reports in the same
// second may take a name at any moment: the creation itself decides. Gives the name created, or false with
// the last name tried and the system's error.
bool CreateFreeFile(const CZyvString& folder, const CZyvString& stem, const wchar_t* extension, int room,
                    DWORD attributes, CZyvString& name, DWORD& error) {
    for (int number = 0; number <= kLastFreeNumber; ++number) {
        name =
            number == 0 ? stem + extension : ZyvFormatted(L"%s-%03d%s", stem.GetString(), number, extension);
        name = name.Left(room);
        const CZyvString path = folder + name;
        if (CZyvHandle(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                   attributes, nullptr)))
            return true;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && !ZyvPathExists(path))
            return false;
    }
    return false;
}

void AddDump(CCrashArchive& archive, const CZyvString& tempFolder, const SYSTEMTIME& time,
             EXCEPTION_POINTERS* pointers, const CZyvString& message) {
    CZyvString path;
    CZyvString error;
    const bool bCreated = KvCreateDumpFile(tempFolder, time, path, error);
    KvSetupLogWriteBlock({message, L"\r\nThe dump file is located at: ", path});

    // Only a file of our own is written over.
    if (bCreated && KvWriteMiniDumpFile(pointers, path, error))
        return archive.AddFile(L"minidump.dmp", path);

    archive.ShowFailure(L"Cannot dump: " + error);
    const CZyvStringA reason = ZyvStringToUtf8(error);
    if (int kind = 0; bCreated && ZyvWriteFileText(path, reason, kind, error))
        archive.AddFile(L"minidump.err", path);
    else
        archive.AddText(L"minidump.err", reason);
}

} // namespace

bool KvCreateCrashZip(CKvCrashProgressDialog& progress, const CZyvString& zipPath,
                      const CZyvString& tempFolder, EXCEPTION_POINTERS* pointers, const CZyvString& message,
                      bool bMemoryFull, CZyvString& error) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    CCrashArchive archive(progress);
    if (archive.Create(zipPath)) {
        archive.AddText(L"_sysinfo.txt", MakeSystemText());
        AddDump(archive, tempFolder, now, pointers, message);
        if (ZyvFileExists(ZyvTracerGetPath()))
            archive.AddFile(L"_kvlog.txt", ZyvTracerGetPath());
        archive.AddText(L"_versioninfo.txt", MakeVersionText(now, bMemoryFull));
        archive.AddText(L"_minitrace.txt", MakeTraceText());
        if (archive.Close())
            return true;
    }
    return ZyvFail(error, kKvCannotCreateZip + zipPath);
}

bool KvCreateDumpFile(const CZyvString& tempFolder, const SYSTEMTIME& time, CZyvString& path,
                      CZyvString& error) {
    DWORD code = 0;
    if (CreateFreeFile(L"", tempFolder + FormatStem(L"_kvd-", time), L".tmp", MAX_PATH - 1,
                       FILE_ATTRIBUTE_TEMPORARY, path, code))
        return true;
    return ZyvFail(error, ZyvFormatted(L"Cannot create minidump file %s: %x", path.GetString(), code));
}

bool KvCreateZipFile(const CZyvString& folder, const SYSTEMTIME& time, CZyvString& name) {
    DWORD error = 0;
    return CreateFreeFile(folder, L"\\" + FormatStem(L"_kvcrash-", time), L".zip",
                          MAX_PATH - 1 - folder.GetLength(), FILE_ATTRIBUTE_NORMAL, name, error);
}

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

#include <algorithm>
#include <iterator>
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

// The names of a report's files begin with a prefix that marks them as ours; the time of the report follows.
constexpr wchar_t kZipPrefix[] = L"\\_kvcrash-";
constexpr wchar_t kDumpPrefix[] = L"_kvd-";
// Characters of a whole path, the terminating null apart.
constexpr int kPathRoom = MAX_PATH - 1;

// Errors that refuse this name only: another may still be had. A file that waits to be deleted refuses its
// name with access denied, and cannot be seen.
constexpr DWORD kTakenNameErrors[] = {ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS, ERROR_ACCESS_DENIED,
                                      ERROR_SHARING_VIOLATION, ERROR_DELETE_PENDING};

CZyvString FormatStem(const wchar_t* prefix, const SYSTEMTIME& time) {
    return ZyvFormatted(L"%s%d%02d%02d-%02d%02d%02d", prefix, time.wYear, time.wMonth, time.wDay, time.wHour,
                        time.wMinute, time.wSecond);
}

// The name of a report's file, and how much of it may be given up where the path is short of room.
struct FileName {
    CZyvString stem; // begins with the prefix
    int keep;        // the prefix's length: the part of the stem that stays
    const wchar_t* extension;
};

// Stem + extension, or with `number` from 1 stem + "-NNN" + extension. Where that has more than `room`
// characters the stem is shortened; the number and the extension stay whole. False, with the whole name,
// when even the prefix with them does not fit.
bool FitName(const FileName& file, int number, int room, CZyvString& name) {
    const CZyvString suffix =
        number == 0 ? CZyvString(file.extension) : ZyvFormatted(L"-%03d%s", number, file.extension);
    name = file.stem + suffix;
    const int stemRoom = room - suffix.GetLength();
    if (stemRoom < file.keep)
        return false;
    if (stemRoom < file.stem.GetLength())
        name = file.stem.Left(stemRoom) + suffix;
    return true;
}

bool IsNameTaken(DWORD error, const wchar_t* path) {
    return std::ranges::find(kTakenNameErrors, error) != std::end(kTakenNameErrors) || ZyvPathExists(path);
}

// Creates the first of the file's names without a number and numbered 1 to 999 that `folder` holds no file
// or folder of yet, each fitted so that the whole path has at most MAX_PATH - 1 characters, and closes it.
// Another process that reports in the same second may take a name at any moment: the creation itself
// decides. Gives the name created, or false with the last name tried and the system's error.
bool CreateFreeFile(const CZyvString& folder, const FileName& file, DWORD attributes, CZyvString& name,
                    DWORD& error) {
    const int room = kPathRoom - folder.GetLength();
    for (int number = 0; number <= kLastFreeNumber; ++number) {
        // The names with a number are longer than the one without, and all of a length: none after fits.
        if (!FitName(file, number, room, name)) {
            error = ERROR_FILENAME_EXCED_RANGE;
            return false;
        }
        const CZyvString path = folder + name;
        if (CZyvHandle(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                   attributes, nullptr)))
            return true;
        error = GetLastError();
        if (!IsNameTaken(error, path))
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
    const FileName file{FormatStem(kDumpPrefix, time), static_cast<int>(std::size(kDumpPrefix) - 1), L".tmp"};
    CZyvString name;
    DWORD code = 0;
    const bool bCreated = CreateFreeFile(tempFolder, file, FILE_ATTRIBUTE_TEMPORARY, name, code);
    path = tempFolder + name;
    return bCreated ||
           ZyvFail(error, ZyvFormatted(L"Cannot create minidump file %s: %x", path.GetString(), code));
}

bool KvCreateZipFile(const CZyvString& folder, const SYSTEMTIME& time, CZyvString& name) {
    const FileName file{FormatStem(kZipPrefix, time), static_cast<int>(std::size(kZipPrefix) - 1), L".zip"};
    DWORD error = 0;
    return CreateFreeFile(folder, file, FILE_ATTRIBUTE_NORMAL, name, error);
}

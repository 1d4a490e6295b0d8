/*
 * Carries one failure from its log line to the user's answer. KvReportBadError filters out nested
 * and repeated faults, then Report looks for a cause that needs only an explanation: full memory
 * or a known troublesome module. Otherwise PackAndOffer builds the zip in the temp folder, asks
 * the user, uploads it and may open the ticket page. Handler records on the stack mark the thread
 * as busy and close the dialogs on an unwind, so the frames and the order of locals matter.
 */
#include "error-report/KvErrorReport.h"

#include "error-report/KvCrashZip.h"
#include "error-report/KvReportScope.h"
#include "error-report/KvReportTurn.h"
#include "error-report/KvSetupLog.h"
#include "error-report/KvSysInfo.h"
#include "error-report/ZyvCrashUpload.h"
#include "error-report/ui/KvCrashDialog.h"
#include "error-report/ui/KvCrashProgressDialog.h"
#include "error-report/zip/ZyvCrc32.h"
#include "kv-settings.h"
#include "platform/window/KvDialogsOnUnwind.h"
#include "platform/window/KvHeldQuit.h"
#include "zyv-lib/net/zyv-progress.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/diag/zyv-log-ring.h"
#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/portable/text/zyv-format.h"
#include "zyv-lib/portable/util/zyv-tls.h"
#include "zyv-lib/windows/ProcessesInfo.h"
#include "zyv-lib/windows/ZyvShell.h"

#include <algorithm>

namespace {

// KvReportThread.cpp uses the same number to carry this slot to the report's thread and back, so
// the two constants must change together.
constexpr int kLastFaultSlot = 20;
constexpr char kUploadPath[] = "/php/error-kv.php";
constexpr wchar_t kTicketPath[] = L"/php/kvhd/main/";
constexpr wchar_t kTicketQuery[] = L"?describe_coredump";

// A cause that a crash zip would tell us nothing new about.
struct KnownCause {
    // Appended directly to the failure's message in the log, so it brings its own line break.
    const wchar_t* logRemark;
    const wchar_t* title;
    const wchar_t* advice;
};

constexpr wchar_t kCausedByOthers[] = L"Exception in Kavitane caused by Others";

constexpr KnownCause kMemoryFull{L"\r\nMemory is full", L"Out of Resources/Memory",
                                 L"NOT ENOUGH system RESOURCES or MEMORY.\n"
                                 L"To reduce memory requirements, CLOSE unused windows.\n"
                                 L"We strongly recomment to REBOOT now, because after\n"
                                 L"resource/memory overflow many programs will become unstable."};
constexpr KnownCause kMouseSoftware{
    L"\r\nkmw_dll or shw95dll found", kCausedByOthers,
    L"You have Kensington Mouse Works software\n"
    L"that was reported to crash other processes.\n"
    L"Such crash just occurred and KMW_DLL.DLL or SHW95DLL.DLL is in memory.\n"
    L"Uninstall KMW -- you mouse will work without it."};
constexpr KnownCause kPasswordStealer{L"\r\ngdiwxp.dll found", kCausedByOthers,
                                      L"You have GDIWXP.DLL which is password stealing software\n"
                                      L"that was reported to crash other processes.\n"
                                      L"Such crash just occurred and GDIWXP.DLL is in memory.\n"
                                      L"Remove GDIWXP.DLL using spyware removal tool or manually."};

constexpr struct {
    const wchar_t* name;
    const KnownCause* cause;
} kTroublesomeModules[] = {
    {L"kmw_dll.dll", &kMouseSoftware},
    {L"shw95dll.dll", &kMouseSoftware},
    {L"gdiwxp.dll", &kPasswordStealer},
};

const KnownCause* FindTroublesomeModule() {
    CZyvString loaded;
    KvGetProcessAndModuleList(loaded, false, true, nullptr);
    for (const auto& [name, cause] : kTroublesomeModules) {
        if (loaded.Find(name) >= 0)
            return cause;
    }
    return nullptr;
}

void Explain(const KnownCause& cause, const CZyvString& message) {
    // Logged first, because the box blocks until the user answers it.
    KvSetupLogWriteBlock({message, cause.logRemark});
    const CKvWaitForUser answer;
    MessageBoxW(nullptr, cause.advice, cause.title, MB_SYSTEMMODAL | MB_ICONERROR);
}

uint32_t Digest(uint32_t sum, std::span<const DWORD> words) {
    // Passing an earlier sum continues it, so several blocks can be digested as if they were one.
    return ZyvCrc32(sum, {reinterpret_cast<const uint8_t*>(words.data()), words.size_bytes()});
}

// Never null. The address of a fault's record would not do: the next fault's record may lie there too.
void* GetFingerprint(const EXCEPTION_POINTERS& pointers) {
    const EXCEPTION_RECORD& fault = *pointers.ExceptionRecord;
    const CONTEXT& cpu = *pointers.ContextRecord;
    // The registers tell apart two faults at the same instruction. These ten values give 40 bytes;
    // an access violation's two parameters add 8 more.
    const DWORD traits[] = {
        fault.ExceptionCode, cpu.Eip, cpu.Esp, cpu.Ebp, cpu.Eax, cpu.Ebx, cpu.Ecx, cpu.Edx, cpu.Esi, cpu.Edi};
    const size_t count = std::min<size_t>(fault.NumberParameters, EXCEPTION_MAXIMUM_PARAMETERS);
    const uint32_t sum = Digest(Digest(0, traits), {fault.ExceptionInformation, count});
    // A sum of 0 becomes 1, since a null fingerprint would equal the slot of a thread that has
    // noted no fault, and that thread's first fault would pass for a repeat.
    return reinterpret_cast<void*>(std::max(sum, 1u));
}

// False when it is the one that the thread noted last.
bool NoteFault(const EXCEPTION_POINTERS& pointers) {
    void* const fingerprint = GetFingerprint(pointers);
    // Only the latest fault is remembered: A, A is reported once, but A, B, A three times.
    if (g_zyvTlsSlots.GetSlot(kLastFaultSlot) == fingerprint)
        return false;
    // Noted before the report starts, so a report that breaks off midway is not begun again for
    // the same fault by a handler further out.
    g_zyvTlsSlots.SetSlot(kLastFaultSlot, fingerprint);
    return true;
}

// Keeps the progress window painted while the upload blocks the thread. It logs nothing and never stops.
class CPaintingProgress : public CZyvProgressCallback {
public:
    explicit CPaintingProgress(const CKvCrashProgressDialog& window) : m_window(window) {}

    bool OnProgress(int, int64_t, int&, CZyvString&) override {
        // Waiting failures measure their ten seconds from the report's last step, so a long upload
        // has to keep noting steps to hold its turn.
        KvNoteReportStep();
        m_window.HandlePaint();
        return true;
    }
    bool IsStopRequested() override { return false; }
    void Log(int, const CZyvString&) override {}
    bool IsLogLevelOn(int) override { return false; }

private:
    const CKvCrashProgressDialog& m_window;
};

bool Upload(const CKvCrashProgressDialog& progress, const CZyvString& zipPath) {
    CZyvStringA answer;
    int code = 0;
    CZyvString error;
    CPaintingProgress painting(progress);
    if (ZyvUploadCrashDump(CZyvStringA(kKvProductVersion), CZyvStringA(kKvUploadHost), kUploadPath, zipPath,
                           answer, code, error, &painting))
        return true;
    // The reason for the failure stays in front; the address for sending the report by hand goes
    // on the next line.
    error.AppendFormat(L"\nFailed to send the crash report. Please send us report by e-mail to %s.",
                       kKvSupportEmail);
    KvSetupLogWriteBlock({error});
    KvShowReportFailure(progress.GetHandle(), error);
    return false;
}

void OpenTicketPage(HWND progress, bool bUploaded) {
    // The query is added only after a successful upload, so the page is not asked to describe a
    // dump that never arrived.
    const CZyvString url =
        CZyvString(L"http://") + kKvSupportHost + kTicketPath + (bUploaded ? kTicketQuery : L"");
    CZyvString error;
    if (!ZyvShellOpen(url, L"open", error))
        KvShowReportFailure(progress, L"Cannot show web page: " + error);
}

// Its own frame, for the record that closes its dialogs.
[[gnu::noinline]] void PackAndOffer(EXCEPTION_POINTERS* pointers, const CZyvString& message,
                                    const CZyvString& tempFolder) {
    // Declared before both windows and told of each as soon as it is constructed, so an unwind
    // through this frame can close whichever exist.
    CKvDialogsOnUnwind dialogs;
    CKvCrashProgressDialog progress;
    dialogs.Add(progress);
    progress.Create(nullptr, 0);
    progress.ShowStep(L"Kavitane Crash");

    CZyvString zipPath = tempFolder;
    ZyvRemoveTrailingBackslash(zipPath);
    SYSTEMTIME now;
    GetSystemTime(&now);
    CZyvString zipName;
    const bool bCreated = KvCreateZipFile(zipPath, now, zipName);
    // Appended even when creation failed, so that the error text can name the path that was tried.
    zipPath += zipName;
    progress.ShowStep(zipName);

    CZyvString error;
    const bool bPacked =
        bCreated ? KvCreateCrashZip(progress, zipPath, tempFolder, pointers, message, false, error)
                 : ZyvFail(error, kKvCannotCreateZip + zipPath);
    if (!bPacked) {
        if (bCreated) // the name was free: the broken zip is ours alone
            DeleteFileW(zipPath);
        // The progress window goes first, which is why the failure box gets no owner.
        progress.DestroyWindow();
        KvShowReportFailure(nullptr, L"Cannot create diagnostic file: " + error);
        return;
    }

    CKvCrashDialog question(zipPath);
    dialogs.Add(question);
    {
        const CKvWaitForUser answer;
        question.DoModal(GetActiveWindow(), 0);
    }
    // Any answer but yes ends here and leaves the finished zip in the temp folder.
    if (question.GetAnswer() != CKvCrashDialog::kYes)
        return;
    progress.ShowStep(CZyvString(L"Sending Crash Report to ") + kKvWebDomain + L":\n" + zipPath);
    const bool bUploaded = Upload(progress, zipPath);
    // A failed upload opens the page even if the user did not ask for it, as another way to reach
    // support.
    if (question.ShouldOpenTicket() || !bUploaded)
        OpenTicketPage(progress.GetHandle(), bUploaded);
}

// Its own frame, for the record that holds a waiting WM_QUIT back: that would end every box and dialog at
// once.
[[gnu::noinline]] void Report(EXCEPTION_POINTERS* pointers, const CZyvString& message, bool bMemoryFull) {
    const CKvHeldQuit heldQuit;
    KvSetupLogOpen();
    // Checked before the signature, the module list and the zip, which would all need more of what
    // has run out.
    if (bMemoryFull)
        return Explain(kMemoryFull, message);

    KvSetupLogWriteBlock({L"Kavitane.dll signature: ", KvCheckModuleSignature()});
    if (const KnownCause* cause = FindTroublesomeModule())
        return Explain(*cause, message);

    wchar_t tempFolder[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, tempFolder);
    // GetTempPathW gives 0 on failure and the size it needs when the buffer is too small; a path
    // that fits has at most MAX_PATH - 1 characters. Without a folder, the message in the log is
    // the whole report.
    if (length == 0 || length >= MAX_PATH)
        return KvSetupLogWriteBlock({message});
    PackAndOffer(pointers, message, tempFolder);
}

// A fault as the report reads it. A record raised by hand may claim more parameters than it has room for,
// and the dump writer would copy every one of them.
class CBoundedFault {
public:
    explicit CBoundedFault(const EXCEPTION_POINTERS* pointers) {
        if (!pointers)
            return;
        m_record = *pointers->ExceptionRecord;
        // A claimed count of 1000, for example, becomes 15. The caller's record is left as it was.
        m_record.NumberParameters = std::min<DWORD>(m_record.NumberParameters, EXCEPTION_MAXIMUM_PARAMETERS);
        // The context is not copied, so the caller's must outlive this object.
        m_pointers = {&m_record, pointers->ContextRecord};
    }
    // A copy's m_pointers would still point to the m_record of the object it was copied from.
    CBoundedFault(const CBoundedFault&) = delete;
    CBoundedFault& operator=(const CBoundedFault&) = delete;

    // Null without a fault.
    EXCEPTION_POINTERS* Get() { return m_pointers.ExceptionRecord ? &m_pointers : nullptr; }

private:
    EXCEPTION_RECORD m_record{};
    EXCEPTION_POINTERS m_pointers{};
};

} // namespace

void KvReportBadError(EXCEPTION_POINTERS* pointers, const CZyvString& message, bool bMemoryFull,
                      bool bShowDups) {
    // Read before the logging below, which could change it.
    bMemoryFull = bMemoryFull || GetLastError() == ERROR_NOT_ENOUGH_MEMORY;
    // Must come before the scope on the next line, after which IsActive is true in any case.
    const bool bNested = CKvReportScope::IsActive();
    const CKvReportScope reporting;
    ZyvLogMessage(L"BADE: mf=%d sd=%d msg=%s|\n",
                  L"KvReportBadError: bMemoryFull=%d bShowDups=%d msg=[[%s]]\n", bMemoryFull, bShowDups,
                  message.GetString());
    if (bNested)
        return;
    try {
        CBoundedFault fault(pointers);
        // A failure without a fault has nothing to compare and is always reported. With bShowDups
        // set, the fault is not noted either, so the slot keeps the earlier one.
        if (bShowDups || !fault.Get() || NoteFault(*fault.Get()))
            Report(fault.Get(), message, bMemoryFull);
    } catch (...) {
        // The report is given up. Our caller may be the system's dispatcher, which no exception can cross.
    }
}

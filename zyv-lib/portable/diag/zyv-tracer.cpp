#include "zyv-lib/portable/diag/zyv-tracer.h"

#include "zyv-lib/portable/io/zyv-path.h"
#include "zyv-lib/portable/text/zyv-format.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/util/zyv-time.h"

#include <cwchar>

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

wchar_t g_tracerPath[MAX_PATH];
bool g_bTracerOpen = false;

CZyvHandle OpenTracerFile() {
    return CZyvHandle(CreateFileW(g_tracerPath, GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

void WriteTracerHeader() {
    SYSTEMTIME today;
    GetSystemTime(&today);
    wchar_t header[MAX_PATH];
    ZyvSnwprintf(header, MAX_PATH, L"\n\n*** TRACER LOG FROM: %s ***\n=== DATE: %04d/%02d/%02d ===\n\n",
                 ZyvGetExePath().GetString(), today.wYear, today.wMonth, today.wDay);
    ZyvTracerWrite(header);
}

} // namespace

int g_nZyvTracerLevel = 2;
CZyvTracer g_zyvTracer;

bool ZyvTracerOpen(const wchar_t* path) {
    if (g_bTracerOpen)
        return true;
    if (wcslen(path) >= MAX_PATH)
        return false;
    wcscpy(g_tracerPath, path);
    if (!OpenTracerFile())
        return false;
    g_bTracerOpen = true;
    WriteTracerHeader();
    return true;
}

bool ZyvTracerWrite(const wchar_t* text) {
    const CZyvHandle file = OpenTracerFile();
    if (!file)
        return false;
    const CZyvStringA bytes = ZyvWcsToUtf8(text);
    // This offset means the end of the file at the moment of writing, so two writers cannot overlap.
    OVERLAPPED atEnd{};
    atEnd.Offset = atEnd.OffsetHigh = MAXDWORD;
    DWORD written = 0;
    return WriteFile(file.Get(), bytes.GetString(), bytes.GetLength(), &written, &atEnd);
}

bool ZyvTracerIsOpen() {
    return g_bTracerOpen;
}

const wchar_t* ZyvTracerGetPath() {
    return g_tracerPath;
}

CZyvTracer::CZyvTracer(const CZyvString& folder, const CZyvString& namePrefix)
    : m_folder(folder), m_namePrefix(namePrefix), m_bDaily(true) {}

void CZyvTracer::CloseFile(bool bKeepEnabled) {
    const CZyvCritSecLock lock(m_lock);
    m_file.Close();
    if (!bKeepEnabled)
        m_bEnabled = false;
}

CZyvString CZyvTracer::GetPath() const {
    const CZyvCritSecLock lock(m_lock);
    return m_folder.IsEmpty() || m_fileName.IsEmpty() ? CZyvString() : m_folder + L"\\" + m_fileName;
}

void CZyvTracer::WriteLine(const CZyvStringA& utf8Text, const CZyvString& stamp) {
    const CZyvCritSecLock lock(m_lock);
    if (g_nZyvTracerLevel == kZyvTracerLevelOff || !m_bEnabled)
        return;
    CZyvStringA line = stamp.IsEmpty() ? utf8Text : CZyvStringA(stamp) + " " + utf8Text;
    line.Replace("\n", "\r\n");
    line.Replace("\r\r\n", "\r\n");
    if (m_bDaily)
        FollowCalendar();
    Append(line);
}

void CZyvTracer::Write(const CZyvString& text, const CZyvString& stamp) {
    WriteLine(ZyvStringToUtf8(text), stamp);
}

void CZyvTracer::WriteStamped(const CZyvString& text) {
    CZyvString stamp;
    Write(text, ZyvFormatLocalTime(stamp, CZyvTime::Now()));
}

void CZyvTracer::Trace(const wchar_t* format, ...) {
    if (g_nZyvTracerLevel == kZyvTracerLevelOff)
        return;
    CZyvString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    WriteStamped(text);
}

void CZyvTracer::FollowCalendar() {
    SYSTEMTIME today;
    GetLocalTime(&today);
    if (today.wDay == m_day)
        return;
    CloseFile(true);
    m_fileName.Format(L"%s-%04d-%02d-%02d.log", m_namePrefix.GetString(), today.wYear, today.wMonth,
                      today.wDay);
    m_day = today.wDay;
}

void CZyvTracer::Append(const CZyvStringA& line) {
    const CZyvString path = GetPath();
    if (path.IsEmpty())
        return;
    int kind = 0;
    CZyvString error;
    if (!m_file.IsOpen() && !ZyvOpenFileForWriteShared(path, m_file, true, kShareAll, kind, error))
        CloseFile(false);
    else if (!m_file.WriteString(line, kind, error))
        CloseFile(true);
}

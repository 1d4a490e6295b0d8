// Log files, in UTF-8. Safe from any thread.
#pragma once

#include "zyv-lib/portable/io/zyv-file.h"
#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvLocks.h"

// Chooses the process's one log file and appends a header to it. After a success, further calls change
// nothing and give true. A path of MAX_PATH characters or more is refused.
bool ZyvTracerOpen(const wchar_t* path);
// Appends to that file, which is open only during the call.
bool ZyvTracerWrite(const wchar_t* text);
bool ZyvTracerIsOpen();
// Empty before the first attempt to open.
const wchar_t* ZyvTracerGetPath();

// At this level every CZyvTracer is silent.
constexpr int kZyvTracerLevelOff = 9;
extern int g_nZyvTracerLevel;

// Appends stamped text to a file in a folder. It disables itself for good when the file cannot be opened.
class CZyvTracer {
public:
    // Has no folder, and so writes nothing.
    CZyvTracer() = default;
    // Writes one file a day, named as in "prefix-2024-02-29.log".
    CZyvTracer(const CZyvString& folder, const CZyvString& namePrefix);

    void CloseFile(bool bKeepEnabled);
    // Empty without a folder, and before the first write.
    CZyvString GetPath() const;
    CZyvString GetFolder() const { return m_folder; }

    // Line feeds become CR LF; none is added. The stamp may be empty.
    void WriteLine(const CZyvStringA& utf8Text, const CZyvString& stamp);
    void Write(const CZyvString& text, const CZyvString& stamp);
    // These stamp the text with the local time.
    void WriteStamped(const CZyvString& text);
    void Trace(const wchar_t* format, ...);

private:
    void FollowCalendar();
    void Append(const CZyvStringA& line);

    const CZyvString m_folder;
    const CZyvString m_namePrefix;
    CZyvString m_fileName;
    const bool m_bDaily = false;
    int m_day = -1;
    CZyvFileHandle m_file;
    bool m_bEnabled = true;
    mutable CZyvCritSec m_lock;
};

// The library's own tracer. The plug-in gives it no folder.
extern CZyvTracer g_zyvTracer;

// Trace lines, and the line prefix that they share with the log ring. Safe from any thread.
#pragma once

#include <cstdarg>
#include <cstdint>

// Stamps lines with the time of day to the millisecond, in place of date and time to the second.
constexpr uint32_t kZyvTraceShortStamp = 1;
extern uint32_t g_dwZyvTraceFlags;

// Writes the time stamp and the thread's id, cut to fit and terminated, and gives their length.
int ZyvTraceLinePrefix(wchar_t* buffer, int size);

// Builds the text of successive trace calls: a message gets the prefix unless it continues an open line.
class CZyvTraceLineBuilder {
public:
    static constexpr int kMaxLength = 32000;
    using Buffer = wchar_t[kMaxLength + 2];

    // Gives the length. A bad format or a message that does not fit is marked in the text and ends the line.
    int Build(Buffer& line, const wchar_t* format, va_list args);

private:
    bool m_bAtLineStart = true;
};

// The line is built and dropped: the plug-in has no trace output.
void ZyvTrace(const wchar_t* format, ...);
void ZyvTraceFormat(const wchar_t* format, va_list args);

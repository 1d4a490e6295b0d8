// Trace lines, and the line prefix that they share with the log ring. Safe from any thread.
#pragma once

#include <cstdarg>
#include <cstdint>

// Stamps lines with the time of day to the millisecond, in place of date and time to the second.
constexpr uint32_t kZyvTraceShortStamp = 1;
extern uint32_t g_dwZyvTraceFlags;

// Writes the time stamp and the thread's id, cut to fit and terminated, and gives their length.
int ZyvTraceLinePrefix(wchar_t* buffer, int size);

// A message formatted behind a line prefix. One that does not fit is cut, be it in its text or at a number
// (the formatter refuses a number that does not fit): what fits before that is kept.
struct ZyvFormattedMessage {
    int length = 0;
    bool bCut = false;
    bool bBadFormat = false;
};
ZyvFormattedMessage ZyvFormatMessage(wchar_t* output, int room, const wchar_t* format, va_list args);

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

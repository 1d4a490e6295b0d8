/*
 * Writes lines to standard output and flushes after each, so that what was printed last is not
 * lost in a crash.
 */
#include "stand-ins/player/account.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace standin {
namespace {

constexpr size_t kLineWidth = 110;
constexpr std::string_view kEllipsis = "...";

bool IsUtf8Continuation(char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

void CAccount::Print(std::string_view text) const {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void CAccount::PrintLine(std::string_view speaker, std::string_view text) const {
    std::string line = std::string(speaker).append(text);
    std::ranges::replace(line, '\n', ' ');
    // Counted in bytes, with the speaker's column included.
    if (line.size() > kLineWidth) {
        size_t end = kLineWidth - kEllipsis.size();
        // Never cuts inside a character: if a two-byte one fills bytes 106 and 107, `end` moves
        // from 107 to 106.
        while (IsUtf8Continuation(line[end]))
            --end;
        line.replace(end, std::string::npos, kEllipsis);
    }
    Print(line);
}

} // namespace standin

// Strings to and from UTF-8 and the Windows code pages.
#include "zyv-lib/portable/text/zyv-string-util.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"
#include "zyv-lib/portable/text/zyv-utf.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace {

constexpr ZyvAssertSite kUnexpectedUtfResult{"zyv-string-util", 90};

// Enough bytes for this many units in any encoding. One that overflows is too much to allocate, too.
int MostBytesFor(int units) {
    // The product is taken in 64 bits, so it cannot overflow before it is clamped: 600,000,000
    // units would need 2,400,000,000 bytes, which becomes INT_MAX.
    constexpr int64_t kMostBytesPerUnit = 4;
    return static_cast<int>(std::min<int64_t>(kMostBytesPerUnit * units, INT_MAX));
}

CZyvStringA EncodeUtf8(const wchar_t* text, int length) {
    CZyvStringA bytes;
    const int room = MostBytesFor(length);
    // PrepareWrite comes first, so the GetBuffer below finds its room already there and cannot
    // return null. An empty input skips the converter and gives the empty string.
    if (length > 0 && bytes.PrepareWrite(room))
        bytes.ReleaseBuffer(ZyvUtf16ToUtf8(text, length, bytes.GetBuffer(room), room + 1));
    return bytes;
}

} // namespace

CZyvStringA ZyvStringToUtf8(const CZyvString& text) {
    return EncodeUtf8(text, text.GetLength());
}

CZyvStringA ZyvWcsToUtf8(const wchar_t* text) {
    return EncodeUtf8(text, CZyvString::StringLength(text));
}

CZyvStringA ZyvStringToCodePage(const CZyvString& text, unsigned codePage) {
    if (codePage == CP_UTF8)
        return ZyvStringToUtf8(text);

    CZyvStringA bytes;
    const int room = MostBytesFor(text.GetLength());
    if (char* buffer = bytes.GetBuffer(room)) {
        // The extra unit is the terminator, so the system converts and counts it too: "abc" gives
        // a count of 4.
        const int count =
            WideCharToMultiByte(codePage, 0, text, text.GetLength() + 1, buffer, room + 1, nullptr, nullptr);
        // The length ends before the first zero, so "abc" gets 3, and a text with a zero inside is
        // cut there. A failed conversion has a count of 0 and leaves the result empty.
        bytes.ReleaseBuffer(ZyvStrNLen(buffer, count));
    }
    return bytes;
}

bool ZyvUtf8ToString(const char* bytes, int count, CZyvString& text, CZyvString& error) {
    if (count < 0)
        count = CZyvStringA::StringLength(bytes);
    CZyvString decoded;
    // One unit per byte is enough, as no UTF-8 sequence decodes to more units than it has bytes.
    // The longest, of 4 bytes, gives a surrogate pair.
    wchar_t* buffer = decoded.GetBuffer(count);
    if (!buffer)
        return ZyvFail(error, ZyvGetErrorText(ERROR_OUTOFMEMORY));

    ZyvUtfResult result;
    int errorPos;
    decoded.ReleaseBuffer(ZyvUtf8ToUtf16(bytes, count, buffer, count + 1, &result, &errorPos));
    if (result == ZyvUtfResult::Success) {
        // The caller's string is touched only here, once the whole input has been decoded. Its old
        // block goes away with the local string.
        text.Swap(decoded);
        return true;
    }
    // Malformed or truncated input is the caller's data and an ordinary error. Any other failure
    // is reported as well, but still ends in the same message.
    if (result != ZyvUtfResult::InvalidInput && result != ZyvUtfResult::IncompleteInput)
        ZyvReport(kUnexpectedUtfResult);
    error.Format(L"bad UTF-8 sequence at pos %d in string %s", errorPos,
                 ZyvEscapeBytesForDisplay(CZyvStringA(bytes, count)).GetString());
    return false;
}

bool ZyvStringFromUtf8(const CZyvStringA& bytes, CZyvString& text, CZyvString& error) {
    return ZyvUtf8ToString(bytes, bytes.GetLength(), text, error);
}

bool ZyvCodePageToString(const char* bytes, int count, unsigned codePage, bool bLenient, CZyvString& text,
                         CZyvString& error) {
    // A first byte of zero counts as empty input even if the count is larger. With empty input
    // settled here, a length of 0 from the system further down can only mean failure.
    if (count == 0 || !bytes || !*bytes) {
        text.Empty();
        return true;
    }
    if (codePage == CP_UTF8)
        return ZyvUtf8ToString(bytes, count, text, error);

    if (count < 0)
        count = CZyvStringA::StringLength(bytes);
    wchar_t* buffer = text.GetBuffer(count);
    if (!buffer)
        return ZyvFail(error, ZyvGetErrorText(ERROR_OUTOFMEMORY));
    const DWORD flags = bLenient ? 0 : MB_ERR_INVALID_CHARS;
    const int length = MultiByteToWideChar(codePage, flags, bytes, count, buffer, count + 1);
    // The error code is fetched before ReleaseBuffer, as later calls may overwrite it.
    const DWORD code = GetLastError();
    // A failed conversion has length 0 and so empties the text, unlike the UTF-8 branch, which
    // keeps the old one.
    text.ReleaseBuffer(length);
    return length > 0 || ZyvFail(error, ZyvGetErrorText(code));
}

int ZyvStringToUtf16Buffer(const CZyvString& text, wchar_t* buffer, int size) {
    // Without room the converter would count instead, and we would claim units that were never copied.
    return buffer && size > 0 ? ZyvUtf16ToUtf16(text, text.GetLength(), buffer, size) : 0;
}

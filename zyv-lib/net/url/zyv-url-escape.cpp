#include "zyv-lib/net/url/zyv-url-escape.h"

#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr ZyvAssertSite kEscapeDidNotFit{"zyv-url", 317};
constexpr size_t kEscapeLength = 3;
constexpr int kRoomPerByte = 6;

bool BreaksRequestLine(int byte) {
    return byte <= ' ' || byte > '~';
}

CZyvStringA Escape(std::string_view bytes, bool (*needsEscape)(int)) {
    CZyvStringA result;
    for (const unsigned char byte : bytes) {
        if (needsEscape(byte))
            result.AppendFormat("%%%02X", byte);
        else
            result.AppendChar(static_cast<char>(byte));
    }
    return result;
}

template <class T>
CZyvStringT<T> Unescape(const T* text) {
    CZyvStringT<T> result;
    while (const T character = *text++) {
        if (character != '%') {
            result.AppendChar(character);
            continue;
        }
        int value = 0;
        int digits = 0;
        for (; digits < 2 && ZyvDigitValue(*text, 16) >= 0; ++digits)
            value = value * 16 + ZyvDigitValue(*text++, 16);
        if (digits > 0)
            result.AppendChar(static_cast<T>(value));
        else if (*text == '%')
            result.AppendChar('%');
    }
    return result;
}

} // namespace

bool ZyvUrlCharNeedsEscape(int character) {
    const auto within = [character](char first, char last) {
        return character >= first && character <= last;
    };
    return !(character == '!' || character == '_' || character == '~' || within('\'', '*') ||
             within('-', ':') || within('A', 'Z') || within('a', 'z'));
}

bool ZyvUrlEscapeA(const char* input, char* output, int& length, int size) {
    const CZyvStringA escaped = Escape(input, ZyvUrlCharNeedsEscape);
    length = escaped.GetLength();
    if (size <= 0)
        return false;

    std::string_view fitting = escaped.View().substr(0, size - 1);
    if (const size_t last = fitting.rfind('%'); last != fitting.npos && last + kEscapeLength > fitting.size())
        fitting = fitting.substr(0, last);
    output[fitting.copy(output, fitting.size())] = '\0';
    return length < size;
}

CZyvStringA ZyvUrlEscapeString(const CZyvStringA& text) {
    CZyvStringA result;
    const int room = text.GetLength() * kRoomPerByte;
    char* buffer = result.GetBuffer(room);
    int length = 0;
    if (ZyvVerify(buffer && ZyvUrlEscapeA(text, buffer, length, room + 1), kEscapeDidNotFit))
        result.ReleaseBuffer(length);
    return result;
}

CZyvStringA ZyvUrlEscapeUtf8(const CZyvString& text, bool bUtf8) {
    return ZyvUrlEscapeString(bUtf8 ? ZyvStringToUtf8(text) : CZyvStringA(text));
}

CZyvStringA ZyvUrlEscapeForRequestLine(const CZyvStringA& text) {
    return Escape(text.View(), BreaksRequestLine);
}

CZyvStringA ZyvUrlUnescapeA(const CZyvStringA& text) {
    return Unescape(text.GetString());
}

CZyvString ZyvUrlPercentDecode(const CZyvString& text) {
    return Unescape(text.GetString());
}

CZyvString ZyvUrlUnescapeUtf8(const CZyvStringA& text) {
    CZyvString result;
    CZyvString ignored;
    ZyvStringFromUtf8(ZyvUrlUnescapeA(text), result, ignored);
    return result;
}

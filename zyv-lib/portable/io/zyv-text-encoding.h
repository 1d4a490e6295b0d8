#pragma once

#include <string_view>

// How the characters of a text lie in a byte stream.
enum class ZyvTextEncoding {
    Bytes = 0,         // one byte a character, U+0000 to U+00FF
    Ansi = 1,          // the system's ANSI code page
    Utf16 = 2,         // in the machine's byte order, without a mark
    Utf16Le = 3,       // written with its mark
    Utf16Be = 4,       // texts can only be read
    Utf8 = 5,          // written with its mark
    Detect = 6,        // reading only: what the byte-order mark says, else Bytes
    Utf16InMemory = 7, // reading only: as Utf16
};

// The byte-order mark of an encoding; empty when it has none.
constexpr std::string_view ZyvGetByteOrderMark(ZyvTextEncoding encoding) {
    switch (encoding) {
    case ZyvTextEncoding::Utf16Le: return "\xFF\xFE";
    case ZyvTextEncoding::Utf16Be: return "\xFE\xFF";
    case ZyvTextEncoding::Utf8: return "\xEF\xBB\xBF";
    default: return {};
    }
}

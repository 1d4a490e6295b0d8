// A server's NTLM challenge message, written by hand.
#pragma once

#include <string>

inline std::string Utf16(std::wstring_view text) {
    return std::string(reinterpret_cast<const char*>(text.data()), 2 * text.size());
}

inline std::string Uint16(size_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

// With the challenge of the protocol's published example.
inline std::string ChallengeMessage(std::wstring_view target) {
    using namespace std::string_literals;
    const std::string length = Uint16(2 * target.size());
    return "NTLMSSP\0\2\0\0\0"s + length + length + "\x20\0\0\0\1\2\0\0"s +
           "\x01\x23\x45\x67\x89\xab\xcd\xef" + Utf16(target);
}

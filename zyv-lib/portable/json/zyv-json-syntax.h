#pragma once

#include <string_view>

// What the JSON reader and writer have to agree on.

struct ZyvJsonEscape {
    wchar_t raw;
    wchar_t letter; // stands behind the backslash
};

inline constexpr ZyvJsonEscape kZyvJsonEscapes[] = {
    {L'"', L'"'},  {L'/', L'/'},  {L'\\', L'\\'}, {L'\b', L'b'},
    {L'\f', L'f'}, {L'\n', L'n'}, {L'\r', L'r'},  {L'\t', L't'},
};

constexpr bool ZyvJsonIsLiteralWord(std::wstring_view word) {
    return word == L"true" || word == L"false" || word == L"null";
}

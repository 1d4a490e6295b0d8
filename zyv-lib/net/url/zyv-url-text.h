// Cutting a text into pieces from the left, for the URL parsers.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <string_view>

// Takes all before the first of the delimiters off `rest`, and gives it.
inline CZyvString ZyvTakeUntil(std::wstring_view& rest, std::wstring_view delimiters) {
    const std::wstring_view piece = rest.substr(0, rest.find_first_of(delimiters));
    rest.remove_prefix(piece.size());
    return CZyvString(piece);
}

// Takes the prefix off `rest`, if it is there.
inline bool ZyvTakePrefix(std::wstring_view& rest, std::wstring_view prefix) {
    if (!rest.starts_with(prefix))
        return false;
    rest.remove_prefix(prefix.size());
    return true;
}

// Small tests on the ASCII texts of HTTP.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <algorithm>
#include <string_view>

inline constexpr char kZyvHttpAgentName[] = "ZyvSocket/";
inline constexpr char kZyvHttpAgentVersion[] = "9.2.2.0";

inline bool ZyvEqualsNoCaseA(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

inline bool ZyvStartsWithNoCaseA(std::string_view text, std::string_view prefix) {
    return ZyvEqualsNoCaseA(text.substr(0, prefix.size()), prefix);
}

inline bool ZyvHoldsLineBreak(const CZyvStringA& text) {
    return text.View().find_first_of("\r\n") != std::string_view::npos;
}

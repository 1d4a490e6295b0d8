/*
 * Renders texts and VARIANTs for the printed lines. The two converters size a buffer for the worst
 * case, let the system fill it and cut it to the length that it reports.
 */
#include "stand-ins/common/text.h"

#include <oleauto.h>

#include <charconv>

namespace standin {

std::string ToUtf8(std::wstring_view text) {
    // One UTF-16 unit needs at most three bytes. A surrogate pair is two units but only four
    // bytes, so it fits as well.
    constexpr size_t kMaxBytesPerUnit = 3;
    std::string bytes(text.size() * kMaxBytesPerUnit, '\0');
    bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), text.size(), bytes.data(), bytes.size(),
                                     nullptr, nullptr));
    return bytes;
}

std::wstring ToWide(std::string_view text) {
    std::wstring units(text.size(), L'\0');
    units.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), text.size(), units.data(), units.size()));
    return units;
}

std::string BstrToUtf8(BSTR text) {
    return ToUtf8({text, SysStringLen(text)});
}

std::string Quote(std::string_view text) {
    return '"' + std::string(text) + '"';
}

std::string DescribeDouble(double value) {
    char buffer[32];
    const std::string text(buffer, std::to_chars(std::begin(buffer), std::end(buffer), value).ptr);
    // The shortest form of 3.0 is "3", which becomes "3.0"; "1e+20" and "inf" contain letters and
    // stay as they are.
    return text.find_first_not_of("-0123456789") == std::string::npos ? text + ".0" : text;
}

std::string Describe(const VARIANT* value) {
    if (!value)
        return "null";
    switch (value->vt) {
    case VT_EMPTY: return "empty";
    case VT_I4: return std::to_string(value->lVal);
    case VT_R8: return DescribeDouble(value->dblVal);
    case VT_BSTR: return Quote(BstrToUtf8(value->bstrVal));
    case VT_BOOL:
        // VARIANT_TRUE is -1, so a C++ true stored as 1 is reported as malformed.
        if (value->boolVal == VARIANT_TRUE || value->boolVal == VARIANT_FALSE)
            return value->boolVal ? "true" : "false";
        return "a malformed VT_BOOL";
    default: return "a VARIANT of type " + std::to_string(value->vt);
    }
}

} // namespace standin

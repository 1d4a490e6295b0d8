// The stand-ins keep their texts in UTF-8, converted by the system and not by the code under test.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <string_view>

namespace standin {

std::string ToUtf8(std::wstring_view text);
std::wstring ToWide(std::string_view text);

// A null BSTR reads as the empty text.
std::string BstrToUtf8(BSTR text);

std::string Quote(std::string_view text);

// Always with a point or an exponent, so that it cannot be taken for an integer.
std::string DescribeDouble(double value);

// The value in a form that also shows its type: empty, true, 3, 3.0, "text". A null pointer is null.
std::string Describe(const VARIANT* value);

// Describes each of the values, with commas between.
template <typename Values>
std::string DescribeAll(const Values& values) {
    std::string text;
    for (const auto& value : values)
        text += (text.empty() ? "" : ", ") + Describe(value);
    return text;
}

} // namespace standin

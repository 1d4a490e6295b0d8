/*
 * Turns text into JSON trees and trees back into text, ending the test case when either step
 * fails, so that callers can use the result unchecked.
 */
#pragma once

#include "zyv-lib/portable/io/zyv-mem-stream.h"
#include "zyv-lib/portable/io/zyv-text-writer.h"
#include "zyv-lib/portable/json/zyv-json-reader.h"

#include <doctest/doctest.h>

#include <string>

inline CZyvJsonValuePtr Parsed(std::wstring_view text) {
    CZyvJsonValuePtr value;
    CZyvString error;
    const bool parsed = ZyvJsonParse(CZyvString(text), value, error);
    REQUIRE_MESSAGE(parsed, std::string(CZyvStringA(CZyvString(text) + L" gave " + error)));
    return value;
}

inline std::wstring Written(const CZyvJsonValue& value) {
    CZyvArray<uint8_t> bytes;
    CZyvMemStream stream;
    stream.BeginWriting(&bytes);
    // Utf16 writes no mark, so the bytes can be taken as wchar_t units from the first one on.
    CZyvTextWriter writer(stream, ZyvTextEncoding::Utf16, CZyvTextWriter::kLf);
    CZyvString error;
    REQUIRE(value.Write(writer, 0, error));
    return {reinterpret_cast<const wchar_t*>(bytes.GetData()), bytes.GetCount() / sizeof(wchar_t)};
}

// The written text without its spaces and line ends.
inline std::string Compact(const CZyvJsonValue& value) {
    std::wstring text = Written(value);
    // Spaces inside strings go too, and the narrowing below suits ASCII text only.
    std::erase_if(text, [](wchar_t unit) { return unit == L' ' || unit == L'\n'; });
    return {text.begin(), text.end()};
}

inline std::wstring TextOf(const CZyvJsonValue& value) {
    CZyvString text;
    REQUIRE(value.GetString(text));
    return std::wstring(text.View());
}

#include "zyv-lib/portable/text/zyv-utf.h"

#include "tests/support/mutator.h"

#include <windows.h>

#include <doctest/doctest.h>

#include <string>

using namespace std::literals;
using enum ZyvUtfResult;

namespace {

template <class To>
struct Outcome {
    std::basic_string<To> text;
    ZyvUtfResult result;
    int errorPos;
    bool operator==(const Outcome&) const = default;
};

int Utf8ToUtf16(const char* input, int count, wchar_t* output, int size, ZyvUtfResult* result,
                int* errorPos) {
    return ZyvUtf8ToUtf16(input, count, output, size, result, errorPos, 0);
}

template <class From, class To>
using Converter = int (*)(const From*, int, To*, int, ZyvUtfResult*, int*);

enum Mode { kStop, kReplace };

// Converts into a buffer of `size` (0: what counting asks for), and checks its terminator and its end.
template <class From, class To>
Outcome<To> Run(Converter<From, To> convert, std::type_identity_t<std::basic_string_view<From>> input,
                Mode mode, int size = 0) {
    Outcome<To> outcome{.text = {}, .result = OutputFull, .errorPos = -1};
    int* errorPos = mode == kStop ? &outcome.errorPos : nullptr;
    if (size == 0)
        size = convert(input.data(), input.size(), nullptr, 0, nullptr, errorPos) + 1;
    outcome.text.assign(size + 1, '#');
    const int length =
        convert(input.data(), input.size(), outcome.text.data(), size, &outcome.result, errorPos);
    REQUIRE((length < size && outcome.text[length] == 0 && outcome.text[size] == '#'));
    outcome.text.resize(length);
    return outcome;
}

// The system's conversions, which give an empty text for bad input.
std::wstring SystemDecode(std::string_view bytes) {
    std::wstring text(bytes.size(), 0);
    text.resize(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), bytes.size(), text.data(),
                                    text.size()));
    return text;
}

std::string SystemEncode(std::wstring_view text, DWORD flags) {
    std::string bytes(3 * text.size(), 0);
    bytes.resize(WideCharToMultiByte(CP_UTF8, flags, text.data(), text.size(), bytes.data(), bytes.size(),
                                     nullptr, nullptr));
    return bytes;
}

} // namespace

TEST_CASE("every character converts as the system converts it") {
    std::wstring all;
    for (int unit = 1; unit <= 0xFFFF; ++unit) {
        if (!IS_HIGH_SURROGATE(unit) && !IS_LOW_SURROGATE(unit))
            all += static_cast<wchar_t>(unit);
    }
    for (wchar_t high = 0xD800; high <= 0xDBFF; ++high) {
        for (wchar_t low = 0xDC00; low <= 0xDFFF; ++low)
            all += {high, low};
    }
    const std::string bytes = SystemEncode(all, 0);
    CHECK((Run(ZyvUtf16ToUtf8, all, kStop).text == bytes));
    CHECK((Run(Utf8ToUtf16, bytes, kStop).text == all));
    CHECK((Run(ZyvUtf16ToUtf16, all, kStop).text == all));
}

TEST_CASE("bad UTF-8 stops at its lead byte, or is replaced up to the byte that broke it") {
    const struct {
        std::string_view bytes;
        ZyvUtfResult result;
        std::wstring_view replaced;
    } cases[] = {
        {"x\xC0\x80", InvalidInput, L"x\xFFFD\xFFFD"},
        {"x\xE0\x80\x80", InvalidInput, L"x\xFFFD\xFFFD\xFFFD"},
        {"x\xED\xA0\x80", InvalidInput, L"x\xFFFD\xFFFD\xFFFD"},
        {"x\xF0\x8F\xBF\xBF", InvalidInput, L"x\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"x\xF4\x90\x80\x80", InvalidInput, L"x\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"x\xF5", InvalidInput, L"x\xFFFD"},
        {"x\xC3z", InvalidInput, L"x\xFFFDz"},
        {"x\xF0\x9F\x98z", InvalidInput, L"x\xFFFDz"},
        {"x\xE2\x82\xAC"sv.substr(0, 3), IncompleteInput, L"x\xFFFD"},
        {"x\xE2z", IncompleteInput, L"x\xFFFDz"},
    };
    for (const auto& row : cases) {
        INFO("row ", &row - cases);
        CHECK(Run(Utf8ToUtf16, row.bytes, kStop) == Outcome{L"x"s, row.result, 1});
        CHECK(Run(Utf8ToUtf16, row.bytes, kReplace) == Outcome{std::wstring(row.replaced), Success, -1});
    }
}

TEST_CASE("a lone surrogate stops the conversion, or is replaced on its own") {
    CHECK(Run(ZyvUtf16ToUtf8, L"x\xDC00", kStop) == Outcome{"x"s, InvalidInput, 1});
    CHECK(Run(ZyvUtf16ToUtf8, L"x\xD83D", kStop) == Outcome{"x"s, IncompleteInput, 1});
    CHECK(Run(ZyvUtf16ToUtf8, L"\xD83Dx\xD83D", kReplace).text == "\xEF\xBF\xBDx\xEF\xBF\xBD");
    CHECK(Run(ZyvUtf16ToUtf16, L"x\xD83Dy", kStop) == Outcome{L"x"s, InvalidInput, 1});
    CHECK(Run(ZyvUtf16ToUtf16, L"x\xD83D", kStop) == Outcome{L"x"s, IncompleteInput, -1});
    CHECK(Run(ZyvUtf16ToUtf16, L"\xD83D\xD83D\xDE00", kReplace).text == L"\xFFFD\xD83D\xDE00");
}

TEST_CASE("a full buffer never holds half a character") {
    CHECK(Run(ZyvUtf16ToUtf8, L"x", kStop, 1) == Outcome{""s, OutputFull, -1});
    CHECK(Run(ZyvUtf16ToUtf8, L"\x20AC", kStop, 3) == Outcome{""s, OutputFull, -1});
    CHECK(Run(ZyvUtf16ToUtf8, L"\x20AC", kStop, 4) == Outcome{"\xE2\x82\xAC"s, Success, -1});
    CHECK(Run(Utf8ToUtf16, "x\xF0\x9F\x98\x80", kStop, 3) == Outcome{L"x"s, OutputFull, -1});
}

TEST_CASE("the input ends at its first zero") {
    CHECK(Run(Utf8ToUtf16, "a\0\xFF"sv, kStop) == Outcome{L"a"s, Success, -1});
    CHECK(ZyvUtf16ToUtf8(L"a\x00E9\x20AC", -1, nullptr, 0) == 6);
    CHECK(ZyvUtf16ToUtf8(nullptr, -1, nullptr, 0) == 0);
}

TEST_CASE("mutated text is refused exactly when the system refuses it, and never overruns a buffer") {
    CMutator mutator(107);
    for (int run = 0; run < 20000; ++run) {
        CAPTURE(run);
        const int size = 1 + mutator.Below(16);

        const std::string bytes = mutator.Mutate("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\x9F\xBFz",
                                                 "\x80\x8F\x90\x9F\xA0\xBF\xC1\xC2\xE0\xED\xF0\xF4\xF5");
        const Outcome decoded = Run(Utf8ToUtf16, bytes, kStop);
        REQUIRE((decoded.result == Success ? decoded.text : L"") == SystemDecode(bytes.c_str()));
        REQUIRE(
            Run(Utf8ToUtf16, bytes, kReplace).text.starts_with(Run(Utf8ToUtf16, bytes, kReplace, size).text));

        const std::wstring units =
            mutator.Mutate(L"a\x00E9\xD83D\xDE00\x20AC\xDBFF\xDFFF", L"\xD7FF\xD800\xDC00\xE000");
        const Outcome encoded = Run(ZyvUtf16ToUtf8, units, kStop);
        REQUIRE((encoded.result == Success ? encoded.text : "") ==
                SystemEncode(units.c_str(), WC_ERR_INVALID_CHARS));
        const std::string mended = SystemEncode(units.c_str(), 0);
        REQUIRE(mended.starts_with(Run(ZyvUtf16ToUtf8, units, kReplace, size).text));
        REQUIRE(Run(ZyvUtf16ToUtf16, units, kReplace).text == SystemDecode(mended));
    }
}

// Numbers to and from text.
#include "zyv-lib/portable/text/zyv-string-util.h"

#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

namespace {

constexpr ZyvAssertSite kNoDecimalCount{"zyv-string-util", 766};
constexpr ZyvAssertSite kBadDecimalCount{"zyv-string-util", 768};
constexpr ZyvAssertSite kNoDecimalSeparator{"zyv-string-util", 773};
constexpr ZyvAssertSite kGroupingFailed{"zyv-string-util", 792};
constexpr ZyvAssertSite kTooManyBytesForHex{"zyv-string-util", 1597};

// Two digits for each byte make at most 0x7FFFFFFC characters, which still fits the int length of
// a string.
constexpr size_t kMaxBytesForHex = 0x3FFFFFFE;

// Returns how many digits it read.
template <class UnitAt>
int ReadDigits(UnitAt unitAt, int count, int base, int& value) {
    // Unsigned arithmetic makes overflow wrap in a defined way: the decimal text "4294967297"
    // gives 1.
    unsigned number = 0;
    int read = 0;
    // The count is checked before a character is fetched, so nothing behind the permitted range is
    // read. A negative count drops that limit, and the first character that is no digit ends the
    // run: "12x" gives 12 with 2 digits read.
    for (int digit; (count < 0 || read < count) && (digit = ZyvDigitValue(unitAt(read), base)) >= 0; ++read)
        number = number * base + digit;
    value = static_cast<int>(number);
    return read;
}

} // namespace

CZyvString ZyvFormatNumberGrouped(uint64_t value) {
    CZyvString plain = ZyvFormatted(L"%llu", value);

    // Without a buffer the call only measures, and its size includes the terminator.
    const int size = GetNumberFormatW(LOCALE_USER_DEFAULT, 0, plain, nullptr, nullptr, 0);
    CZyvString grouped;
    if (size == 0 ||
        !GetNumberFormatW(LOCALE_USER_DEFAULT, 0, plain, nullptr, grouped.GetBuffer(size), size)) {
        ZyvReport(kGroupingFailed);
        return plain;
    }
    grouped.ReleaseBuffer();
    // The system appends the user's decimals even to a whole number. With two decimals and a
    // point, 1234567 becomes "1,234,567.00", and cutting 3 characters leaves "1,234,567".
    return grouped.Left(grouped.GetLength() - ZyvNumberDecimalsLength());
}

int ZyvNumberDecimalsLength() {
    wchar_t setting[8];
    // Both settings are read into the same array, so the digit count has to be turned into a
    // number before the separator is fetched.
    const auto read = [&](LCTYPE type, const ZyvAssertSite& site) {
        return ZyvVerify(GetLocaleInfoW(LOCALE_USER_DEFAULT, type, setting, ARRAYSIZE(setting)) != 0, site);
    };
    if (!read(LOCALE_IDIGITS, kNoDecimalCount))
        return 0;
    const int digits = StrToIntW(setting);
    // Zero decimals are valid and not reported, but then no separator is printed either, so
    // nothing is to be cut.
    if (!ZyvVerify(digits >= 0 && digits <= 9, kBadDecimalCount) || digits == 0)
        return 0;
    return read(LOCALE_SDECIMAL, kNoDecimalSeparator) ? digits + CZyvString::StringLength(setting) : 0;
}

CZyvString ZyvDoubleToString(double value, int maxDecimals) {
    // The "#" flag keeps the point and the trailing zeros, so 2.0 arrives as "2.000000000000000"
    // and there is a fraction to trim.
    CZyvString text = ZyvFormatted(L"%#.16g", value);
    const int first = text.ReverseFind(L'.') + 1;
    const int exponent = text.FindOneOf(L"eE", first);
    if (first == 0)
        return exponent < 0 ? text + L".0" : text;

    // The fraction ends at the exponent if there is one. In "1.000000000000000e+20" it has 15
    // digits, which are trimmed away and replaced by "0", giving "1.0e+20".
    const int count = (exponent < 0 ? text.GetLength() : exponent) - first;
    CZyvString decimals = text.Mid(first, std::min(count, maxDecimals));
    if (decimals.TrimRight(L'0').IsEmpty())
        decimals = L"0";
    // A value with 16 integer digits ends in its point, so the count is 0 and the "0" is inserted
    // behind it.
    if (decimals.GetLength() != count) {
        text.Delete(first, count);
        text.Insert(first, decimals);
    }
    return text;
}

bool ZyvParseUInt64(const CZyvStringA& text, uint64_t& value, CZyvString& error) {
    value = 0;
    for (const char* cursor = text; *cursor && *cursor != ' '; ++cursor) {
        const int digit = ZyvDigitValue(*cursor, 10);
        // Checks before multiplying, so that the next step cannot overflow. After
        // 1844674407370955161 a digit 5 passes and gives UINT64_MAX, while for a 6 the limit drops
        // to 1844674407370955160 and the number is refused.
        if (digit < 0 || value > (UINT64_MAX - digit) / 10)
            return ZyvFail(error, L"bad number: " + CZyvString(text));
        value = value * 10 + digit;
    }
    return true;
}

bool ZyvParseDecimal(const wchar_t* text, int count, int& value, const wchar_t** stop) {
    const int read = ReadDigits([=](int i) { return text[i]; }, count, 10, value);
    // Set on failure too, where it equals the start of the text.
    if (stop)
        *stop = text + read;
    return read > 0;
}

bool ZyvParseHex(const CZyvString& text, int start, int count, int& value, int* end) {
    // GetAt may read the terminator, which is no digit, so a count of -1 ends there without a
    // range report.
    const int read = ReadDigits([&](int i) { return text.GetAt(start + i); }, count, 16, value);
    if (end)
        *end = start + read;
    return read > 0;
}

bool ZyvIsHexDigits(const wchar_t* text, int count) {
    int value;
    // The value may wrap without harm, as only the number of digits matters. Long runs therefore
    // pass, and so does an empty one.
    return count <= 0 || ReadDigits([=](int i) { return text[i]; }, count, 16, value) == count;
}

void ZyvBytesToHex(const void* bytes, size_t count, CZyvStringA& hex) {
    constexpr char kDigits[] = "0123456789abcdef";
    // The bytes may be the output's own text.
    const CZyvStringA old = std::exchange(hex, CZyvStringA());
    // The output was emptied above and stays so on this failure. The old block lives until the
    // function returns, so the bytes remain readable while the new text is written.
    if (!ZyvVerify(count <= kMaxBytesForHex, kTooManyBytesForHex))
        return;
    char* cursor = hex.GetBufferSetLength(static_cast<int>(2 * count));
    for (size_t i = 0; cursor && i < count; ++i) {
        const uint8_t byte = static_cast<const uint8_t*>(bytes)[i];
        *cursor++ = kDigits[byte >> 4];
        *cursor++ = kDigits[byte & 0xF];
    }
}

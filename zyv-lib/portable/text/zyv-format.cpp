/*
 * Walks a printf format once, for either character width, and writes to a bounded buffer or, with
 * a null output, only counts. Text is laid out here, whereas a number goes to ZyvFormatSingleA or
 * ZyvFormatSingleW together with the text of its conversion. The steps share the cursor, the
 * argument list and the count, so each argument must be fetched in the order of the format. A step
 * that returns false ends the run, but only a rejection turns the result into -1.
 */
#include "zyv-lib/portable/text/zyv-format.h"

#include "zyv-lib/portable/text/zyv-char-class.h"
#include "zyv-lib/portable/text/zyv-wcs.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {

// The most characters that a number takes before its width and precision come in.
constexpr int kDoubleBound = 318;
constexpr int kInt64Bound = 129;
constexpr int kInt32Bound = 65;
constexpr int kPointerBound = 32;
// A sign or "0x" stands in front of the digits that a precision asks for.
constexpr int kIntegerPrefixBound = 2;

// What stands between "%" and the conversion letter.
struct Field {
    bool bLeft = false;
    bool bZeroFill = false;
    // Set by a star in the width or the precision. PutNumber rejects such a field, because the
    // number's formatter gets the conversion's text and one value, with no place for the star's.
    bool bStar = false;
    bool b64Bit = false;
    // Empty until a prefix names a width; the conversion letter decides then.
    std::optional<bool> bWide;
    // In 64 bits, so that the absolute value of INT_MIN fits and adding a precision cannot
    // overflow.
    int64_t width = 0;
    std::optional<int> precision;
};

// One run over one format. Its steps return false when the run is over, be it full or rejected.
template <class T>
class CFormatter {
public:
    // With an output, size must be at least 1, which FormatAs ensures: a size of 10 gives a limit
    // of 9 and keeps one place for the terminator. The arguments are copied, so the run does not
    // advance the caller's list.
    CFormatter(T* output, int size, const T* format, va_list args)
        : m_output(output), m_limit(output ? size - 1 : INT_MAX), m_cursor(format) {
        va_copy(m_args, args);
    }
    ~CFormatter() { va_end(m_args); }

    int Run() {
        while (*m_cursor && (*m_cursor == '%' ? PutConversion() : PutLiteral())) {
        }
        // Reached after a cut or a rejection too. The count never passes the limit, so the
        // terminator has its place.
        if (m_output)
            m_output[m_count] = 0;
        return m_bRejected ? -1 : m_count;
    }

private:
    static constexpr bool kWide = std::is_same_v<T, wchar_t>;

    bool Reject() {
        m_bRejected = true;
        return false;
    }

    // Reading the format

    bool Accept(std::string_view token) {
        // A mismatch leaves the cursor where it was. The format's terminator is a mismatch as
        // well, so nothing behind it is read.
        for (size_t i = 0; i < token.size(); ++i) {
            if (m_cursor[i] != static_cast<T>(token[i]))
                return false;
        }
        m_cursor += token.size();
        return true;
    }

    int ReadNumber() {
        // Without digits the result is 0, so "%.s" has a precision of 0. The product is taken in
        // 64 bits and cut to INT_MAX, so a long run of digits cannot overflow.
        int64_t number = 0;
        for (int digit; (digit = ZyvDigitValue(*m_cursor, 10)) >= 0; ++m_cursor)
            number = std::min<int64_t>(number * 10 + digit, INT_MAX);
        return static_cast<int>(number);
    }

    int ReadStar(Field& field) {
        field.bStar = true;
        return va_arg(m_args, int);
    }

    // A leading 0 is taken as a flag, so "%08d" gives zero fill and a width of 8. The flags "+", "
    // " and "#" leave no trace in the field; they reach a number through the conversion's text.
    // Digits after a star are not read here and end up rejected as a conversion letter.
    void ReadFlagsAndWidth(Field& field) {
        for (;;) {
            if (Accept("-")) {
                field.bLeft = true;
            } else if (Accept("0")) {
                field.bZeroFill = true;
            } else if (Accept("*")) {
                const int64_t width = ReadStar(field);
                // A negative star width means left alignment: -6 fills up to 6 characters behind
                // the text.
                field.bLeft |= width < 0;
                field.width = std::abs(width);
            } else if (!Accept("+") && !Accept(" ") && !Accept("#")) {
                break;
            }
        }
        if (!field.bStar)
            field.width = ReadNumber();
    }

    void ReadSizePrefixes(Field& field) {
        for (;;) {
            // "ll" must be tried before "l", or it would pass for two wide prefixes and a 64-bit
            // argument would be fetched as 32 bits. Of several width prefixes the last one wins.
            if (Accept("I64") || Accept("ll"))
                field.b64Bit = true;
            else if (Accept("h"))
                field.bWide = false;
            else if (Accept("l") || Accept("w"))
                field.bWide = true;
            else if (!Accept("I32") && !Accept("F") && !Accept("L") && !Accept("N"))
                break;
        }
    }

    // Writing

    // Accounts for `count` more characters, of which `write` stores as many as fit.
    template <class Write>
    bool Put(int64_t count, Write write) {
        // With a size of 4 the limit is 3: of five characters three are stored, and the false ends
        // the run with a result of 3. When counting, the limit is INT_MAX, and going beyond it is
        // a rejection.
        const int fitting = static_cast<int>(std::min<int64_t>(count, m_limit - m_count));
        if (m_output)
            write(m_output + m_count, fitting);
        else if (fitting < count)
            return Reject();
        m_count += fitting;
        return fitting == count;
    }

    bool PutFill(T fill, int64_t count) {
        return Put(count, [=](T* target, int fitting) { std::fill_n(target, fitting, fill); });
    }

    template <class Char>
    bool PutChars(const Char* text, int count) {
        return Put(count, [=](T* target, int fitting) {
            // Read as unsigned, since a signed byte 0xE9 would otherwise widen to 0xFFE9.
            std::copy_n(reinterpret_cast<const std::make_unsigned_t<Char>*>(text), fitting, target);
        });
    }

    bool PutLiteral() {
        const T* start = m_cursor;
        while (*m_cursor && *m_cursor != '%')
            ++m_cursor;
        return PutChars(start, m_cursor - start);
    }

    template <class Char>
    bool PutField(const Field& field, const Char* text, int length) {
        const int precision = field.precision.value_or(INT_MAX);
        length = std::min(length, precision);
        // The clamp needs a length no greater than the precision, which the line above ensures.
        // For "ab", "%5s" gives a fill of 5 - 2 = 3, and "%10.3s" one of 3 - 2 = 1.
        const int64_t fill = std::clamp<int64_t>(field.width, length, precision) - length;
        if (field.bLeft)
            return PutChars(text, length) && PutFill(' ', fill);
        return PutFill(field.bZeroFill ? '0' : ' ', fill) && PutChars(text, length);
    }

    template <class Char>
    bool PutCharacter(const Field& field) {
        // Fetched as int, to which a variadic call promotes a character. A zero character is put
        // and counted like another one.
        const Char character = static_cast<Char>(va_arg(m_args, int));
        return PutField(field, &character, 1);
    }

    template <class Char>
    bool PutString(const Field& field) {
        constexpr std::string_view kNull = "(null)";
        const Char* text = va_arg(m_args, const Char*);
        // The replacement obeys width and precision too: "%.3s" gives "(nu".
        if (!text)
            return PutField(field, kNull.data(), kNull.size());
        // Under a precision the text needs no terminator.
        return PutField(field, text, ZyvBoundedLength(text, field.precision.value_or(INT_MAX)));
    }

    template <class Number>
    bool PutNumber(const Field& field, const T* start, int bound) {
        if (field.bStar)
            return Reject();
        // Fetched even when only counting, so that the next conversion finds its own argument.
        const Number value = va_arg(m_args, Number);
        if (!m_output) {
            // An integer adds at most its prefix to the precision's digits, so "%.200d" counts
            // max(200, 202, 65) = 202. A double may have all its other digits besides, so "%.400f"
            // counts 400 + 318 = 718.
            const int64_t precision = field.precision.value_or(0);
            const int beyondPrecision = std::is_integral_v<Number> ? kIntegerPrefixBound : bound;
            return PutFill(' ',
                           std::max<int64_t>({field.width + precision, precision + beyondPrecision, bound}));
        }

        // The formatter writes a terminator as well, for which the limit leaves one more place;
        // the next piece overwrites it.
        const int room = m_limit - m_count + 1;
        int count;
        if constexpr (kWide)
            count = ZyvFormatSingleW(m_output + m_count, start, m_cursor - start, value, room);
        else
            count = ZyvFormatSingleA(m_output + m_count, start, m_cursor - start, value, room);
        // A number is not cut as text is: if it does not fit, the whole run gives -1.
        if (count < 0)
            return Reject();
        m_count += count;
        return true;
    }

    bool PutConversion() {
        const T* start = m_cursor++;
        // A lone "%" at the end of the format stops the run without an error and is not printed.
        if (!*m_cursor)
            return false;
        if (Accept("%"))
            return PutFill('%', 1);

        Field field;
        ReadFlagsAndWidth(field);
        if (Accept("."))
            field.precision = Accept("*") ? ReadStar(field) : ReadNumber();
        // Only a star can bring a negative precision, as ReadNumber gives none.
        if (field.precision.value_or(0) < 0)
            return Reject();
        ReadSizePrefixes(field);

        // This steps over the terminator when the format ends early, as in "%5". The rejection
        // below then ends the run before the cursor is read again.
        const T letter = *m_cursor++;
        // Only the text conversions use this. A prefix outranks the letter, so "%hs" and "%hS"
        // both take narrow text.
        const bool bWide = field.bWide.value_or(letter == 'c' || letter == 's' ? kWide : !kWide);
        // clang-format off
        switch (letter) {
        case 'c': case 'C':
            return bWide ? PutCharacter<wchar_t>(field) : PutCharacter<char>(field);
        case 's': case 'S':
            return bWide ? PutString<wchar_t>(field) : PutString<char>(field);
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X':
            return field.b64Bit ? PutNumber<int64_t>(field, start, kInt64Bound)
                                : PutNumber<int32_t>(field, start, kInt32Bound);
        case 'e': case 'E': case 'f': case 'g': case 'G':
            return PutNumber<double>(field, start, kDoubleBound);
        case 'p':
            return PutNumber<intptr_t>(field, start, kPointerBound);
        default:
            return Reject();
        }
        // clang-format on
    }

    T* const m_output;
    const int m_limit; // characters, without the terminator
    const T* m_cursor;
    va_list m_args;
    int m_count = 0;
    bool m_bRejected = false;
};

template <class T>
int FormatAs(void* output, int size, const void* format, va_list args) {
    // A size of 0 leaves no place even for the terminator, so nothing is written. Without an
    // output the size does not matter.
    if (output && size <= 0)
        return size < 0 ? -1 : 0;
    // Stands in for a null format, so that the output is still terminated before the result
    // becomes -1.
    static constexpr T kNoFormat[1] = {};
    const T* text = format ? static_cast<const T*>(format) : kNoFormat;
    const int count = CFormatter<T>(static_cast<T*>(output), size, text, args).Run();
    return format ? count : -1;
}

} // namespace

int ZyvFormatV(void* output, int size, bool bWide, const void* format, va_list args) {
    return bWide ? FormatAs<wchar_t>(output, size, format, args) : FormatAs<char>(output, size, format, args);
}

int ZyvVsnwprintf(wchar_t* buffer, int size, const wchar_t* format, va_list args) {
    // Refuses a negative size even with a null buffer, where ZyvFormatV would ignore it.
    return size < 0 ? -1 : ZyvFormatV(buffer, size, true, format, args);
}

int ZyvVsnprintf(char* buffer, int size, const char* format, va_list args) {
    return size < 0 ? -1 : ZyvFormatV(buffer, size, false, format, args);
}

int ZyvSnwprintf(wchar_t* buffer, int size, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int count = ZyvVsnwprintf(buffer, size, format, args);
    va_end(args);
    return count;
}

int ZyvSnprintf(char* buffer, int size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int count = ZyvVsnprintf(buffer, size, format, args);
    va_end(args);
    return count;
}

int ZyvVscwprintf(const wchar_t* format, va_list args) {
    return ZyvFormatV(nullptr, 0, true, format, args);
}

int ZyvVscprintf(const char* format, va_list args) {
    return ZyvFormatV(nullptr, 0, false, format, args);
}

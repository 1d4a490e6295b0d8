#include "zyv-lib/portable/text/zyv-utf.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/text/zyv-char-class.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

constexpr ZyvAssertSite kUtf8OutputOverrun{"zyv-utf", 555};
constexpr ZyvAssertSite kUtf16OutputOverrun{"zyv-utf", 935};
constexpr ZyvAssertSite kCopyOutputOverrun{"zyv-utf", 1149};

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kFirstPaired = 0x10000;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;

constexpr unsigned char kFirstContinuation = 0x80;
constexpr unsigned char kLastContinuation = 0xBF;
constexpr int kContinuationBits = 6;
constexpr char32_t kContinuationMask = 0x3F;

// One character of the input, or the replacement for a bad stretch of it.
struct Decoded {
    char32_t value;
    int length;
    ZyvUtfResult problem = ZyvUtfResult::Success;
};

// The well-formed UTF-8 sequences. The range of the second byte rules out overlong forms, surrogates and
// values beyond U+10FFFF.
struct Utf8Form {
    unsigned char firstLead, lastLead;
    unsigned char firstSecond, lastSecond;
    int length;
};

constexpr Utf8Form kUtf8Forms[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
    {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
    {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

Decoded Decode(const char* input, int remaining) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input);
    const unsigned char lead = bytes[0];
    if (lead < kFirstContinuation)
        return {lead, 1};
    const Utf8Form* form = std::ranges::find_if(
        kUtf8Forms, [=](const Utf8Form& row) { return lead >= row.firstLead && lead <= row.lastLead; });
    if (form == std::end(kUtf8Forms))
        return {kReplacement, 1, ZyvUtfResult::InvalidInput};

    const auto problem =
        form->length > remaining ? ZyvUtfResult::IncompleteInput : ZyvUtfResult::InvalidInput;
    char32_t value = lead & (0x7F >> form->length);
    for (int i = 1; i < form->length; ++i) {
        const unsigned char low = i == 1 ? form->firstSecond : kFirstContinuation;
        const unsigned char high = i == 1 ? form->lastSecond : kLastContinuation;
        if (i == remaining || bytes[i] < low || bytes[i] > high)
            return {kReplacement, i, problem};
        value = value << kContinuationBits | (bytes[i] & kContinuationMask);
    }
    return {value, form->length};
}

bool IsSurrogate(char32_t unit, char32_t first) {
    return (unit & ~kSurrogateMask) == first;
}

Decoded Decode(const wchar_t* input, int remaining) {
    const char32_t unit = input[0];
    if (IsSurrogate(unit, kFirstLowSurrogate))
        return {kReplacement, 1, ZyvUtfResult::InvalidInput};
    if (!IsSurrogate(unit, kFirstHighSurrogate))
        return {unit, 1};
    if (remaining == 1)
        return {kReplacement, 1, ZyvUtfResult::IncompleteInput};
    if (!IsSurrogate(input[1], kFirstLowSurrogate))
        return {kReplacement, 1, ZyvUtfResult::InvalidInput};
    return {kFirstPaired + ((unit & kSurrogateMask) << kSurrogateBits | (input[1] & kSurrogateMask)), 2};
}

template <class To>
int EncodedLength(char32_t value) {
    if constexpr (sizeof(To) == 1)
        return 1 + (value >= 0x80) + (value >= 0x800) + (value >= kFirstPaired);
    else
        return 1 + (value >= kFirstPaired);
}

void Encode(char32_t value, int length, char* output) {
    constexpr unsigned char kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
    for (int i = length - 1; i > 0; --i, value >>= kContinuationBits)
        output[i] = static_cast<char>(kFirstContinuation | (value & kContinuationMask));
    output[0] = static_cast<char>(kLeadMarks[length - 1] | value);
}

void Encode(char32_t value, int length, wchar_t* output) {
    if (length == 1) {
        output[0] = static_cast<wchar_t>(value);
        return;
    }
    output[0] = static_cast<wchar_t>(kFirstHighSurrogate | (value - kFirstPaired) >> kSurrogateBits);
    output[1] = static_cast<wchar_t>(kFirstLowSurrogate | (value & kSurrogateMask));
}

// Copies the leading ASCII characters, which are most of most texts and the same in every encoding.
template <class From, class To>
int CopyAscii(const From* input, int limit, To* output) {
    int count = 0;
    for (; count < limit && input[count] > 0 && input[count] <= kZyvLastAscii; ++count)
        output[count] = static_cast<To>(input[count]);
    return count;
}

template <class From, class To>
int Convert(const From* input, int count, To* output, int size, bool bPairs, ZyvUtfResult* result,
            int* errorPos, const ZyvAssertSite& overrun) {
    if (!input)
        count = 0;
    else if (count < 0)
        count = static_cast<int>(std::char_traits<From>::length(input));
    const bool bWrite = output && size > 0;
    const int limit = bWrite ? size - 1 : INT_MAX;
    if (errorPos)
        *errorPos = -1;

    ZyvUtfResult outcome = ZyvUtfResult::Success;
    int produced = 0;
    for (int at = 0; at < count && input[at];) {
        if (const int run =
                bWrite ? CopyAscii(input + at, std::min(count - at, limit - produced), output + produced)
                       : 0) {
            produced += run;
            at += run;
            continue;
        }
        Decoded next = Decode(input + at, count - at);
        if (!bPairs && next.value >= kFirstPaired)
            next = {kReplacement, next.length, ZyvUtfResult::InvalidInput};
        if (errorPos && next.problem != ZyvUtfResult::Success) {
            outcome = next.problem;
            *errorPos = at;
            break;
        }
        const int length = EncodedLength<To>(next.value);
        if (length > limit - produced) {
            outcome = ZyvUtfResult::OutputFull;
            break;
        }
        if (bWrite)
            Encode(next.value, length, output + produced);
        produced += length;
        at += next.length;
    }

    if (bWrite && ZyvVerify(produced < size, overrun))
        output[produced] = 0;
    if (result)
        *result = outcome;
    return produced;
}

} // namespace

int ZyvUtf16ToUtf8Ex(const wchar_t* input, int count, char* output, int size, bool bPairs,
                     ZyvUtfResult* result, int* errorPos) {
    return Convert(input, count, output, size, bPairs, result, errorPos, kUtf8OutputOverrun);
}

int ZyvUtf8ToUtf16Ex(const char* input, int count, bool bPairs, wchar_t* output, int size,
                     ZyvUtfResult* result, int* errorPos, unsigned /*flags*/) {
    return Convert(input, count, output, size, bPairs, result, errorPos, kUtf16OutputOverrun);
}

int ZyvUtf16ToUtf16Ex(const wchar_t* input, int count, wchar_t* output, int size, ZyvUtfResult* result,
                      int* errorPos) {
    ZyvUtfResult outcome;
    const int produced = Convert(input, count, output, size, true, &outcome, errorPos, kCopyOutputOverrun);
    if (errorPos && outcome == ZyvUtfResult::IncompleteInput)
        *errorPos = -1;
    if (result)
        *result = outcome;
    return produced;
}

int ZyvUtf16ToUtf8(const wchar_t* input, int count, char* output, int size, ZyvUtfResult* result,
                   int* errorPos) {
    return ZyvUtf16ToUtf8Ex(input, count, output, size, true, result, errorPos);
}

int ZyvUtf8ToUtf16(const char* input, int count, wchar_t* output, int size, ZyvUtfResult* result,
                   int* errorPos, unsigned flags) {
    return ZyvUtf8ToUtf16Ex(input, count, true, output, size, result, errorPos, flags);
}

int ZyvUtf16ToUtf16(const wchar_t* input, int count, wchar_t* output, int size, ZyvUtfResult* result,
                    int* errorPos) {
    return ZyvUtf16ToUtf16Ex(input, count, output, size, result, errorPos);
}

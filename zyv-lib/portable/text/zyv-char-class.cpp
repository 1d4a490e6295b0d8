/*
 * Classifies and case-maps single UTF-16 units by binary search in range tables. The class tests
 * only ask whether some range holds the unit, while the case maps also add the delta of the range
 * that does. ASCII letters are mapped by arithmetic, so the two case tables are consulted only
 * above 0x7F.
 */
#include "zyv-lib/portable/text/zyv-char-class.h"

#include "zyv-lib/portable/text/zyv-char-tables.h"

#include <algorithm>
#include <span>

namespace {

constexpr int kAsciiCaseDelta = 'a' - 'A';

template <class Range>
const Range* FindRange(std::span<const Range> table, wchar_t unit) {
    // The first range that does not end below the unit is the only candidate, which holds only
    // while the table is sorted and its ranges do not overlap.
    const auto found = std::ranges::partition_point(table, [=](const Range& row) { return row.high < unit; });
    return found != table.end() && found->low <= unit ? &*found : nullptr;
}

bool IsIn(std::span<const ZyvCharRange> table, wchar_t unit) {
    return FindRange(table, unit) != nullptr;
}

wchar_t MapCase(std::span<const ZyvCaseRange> table, wchar_t unit) {
    const ZyvCaseRange* row = FindRange(table, unit);
    return row ? unit + row->delta : unit;
}

} // namespace

bool ZyvIsSpaceW(wchar_t unit) {
    return IsIn(kZyvSpaceRanges, unit);
}

bool ZyvIsAlphaW(wchar_t unit) {
    return IsIn(kZyvLetterRanges, unit);
}

bool ZyvIsDigitW(wchar_t unit) {
    return IsIn(kZyvDigitRanges, unit);
}

bool ZyvIsAlnumW(wchar_t unit) {
    return IsIn(kZyvLetterOrDigitRanges, unit);
}

wchar_t ZyvToLowerW(wchar_t unit) {
    if (unit > kZyvLastAscii)
        return MapCase(kZyvToLowerRanges, unit);
    return unit >= 'A' && unit <= 'Z' ? unit + kAsciiCaseDelta : unit;
}

wchar_t ZyvToUpperW(wchar_t unit) {
    if (unit > kZyvLastAscii)
        return MapCase(kZyvToUpperRanges, unit);
    return unit >= 'a' && unit <= 'z' ? unit - kAsciiCaseDelta : unit;
}

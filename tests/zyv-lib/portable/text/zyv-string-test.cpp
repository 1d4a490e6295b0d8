/*
 * Checks the reference-counted string in both widths. Copies share a block until one is changed,
 * so most edits run through CheckEdits, once on a string that owns its block and once on a shared
 * one. Other cases look at the block itself, its count and its capacity, or at positions and sizes
 * at the edge of the int range. Misuse is checked through the recorded asserts, and the last case
 * copies one string from several threads.
 */
#include "zyv-lib/portable/text/zyv-string.h"

#include "tests/support/assert-recorder.h"

#include <windows.h>

#include <doctest/doctest.h>

#include <algorithm>
#include <climits>
#include <vector>

using namespace std::literals;

namespace {

// Compares addresses and not text: equal pointers mean that both strings use the same block.
bool Share(const CZyvString& a, const CZyvString& b) {
    return a.GetString() == b.GetString();
}

using Edit = void (*)(CZyvString&);

struct EditCase {
    Edit edit;
    std::wstring_view expected;
};

// Runs each edit on a string that holds its block alone, and on one that shares it.
void CheckEdits(std::wstring_view start, std::initializer_list<EditCase> cases) {
    CAssertRecorder asserts;
    for (const EditCase& row : cases) {
        INFO("row ", &row - cases.begin());
        const CZyvString original(start);
        CZyvString texts[] = {CZyvString(start), original};
        for (CZyvString& edited : texts) {
            row.edit(edited);
            CHECK(edited.View() == row.expected);
            CHECK(edited[edited.GetLength()] == 0);
        }
        CHECK(original.View() == start);
    }
    CHECK(asserts.Take() == "");
}

// Each round takes and drops a reference. Every sixteenth also writes, which must move the copy to
// its own block and leave the source alone.
DWORD WINAPI CopyAndChange(void* source) {
    for (int i = 0; i < 20000; ++i) {
        CZyvString copy = *static_cast<const CZyvString*>(source);
        if (i % 16 == 0)
            copy.SetAt(0, L'S');
    }
    return 0;
}

} // namespace

TEST_CASE("empty strings of both widths share one counted block") {
    const CZyvString wide;
    // Taken as a starting value because other empty strings may be holding the same block. The two
    // strings below then add exactly 2.
    const int before = wide.GetData()->refCount;
    {
        const CZyvStringA narrow("");
        CZyvString emptied(L"text");
        emptied.Empty();
        CHECK(narrow.GetData() == wide.GetData());
        CHECK(wide.GetData()->refCount == before + 2);
    }
    CHECK(wide.GetData()->refCount == before);

    // Zero characters taken from a text give a block of its own, and Empty keeps that block
    // instead of changing to the common one.
    CZyvString own(L"text", 0);
    own.Empty();
    CHECK_FALSE(Share(own, wide));
}

TEST_CASE("capacity doubles up to 1024 characters and then grows by 1024") {
    CZyvStringA text;
    std::vector<int> capacities;
    while (text.GetLength() < 5000) {
        text += 'x';
        if (capacities.empty() || capacities.back() != text.GetData()->capacity)
            capacities.push_back(text.GetData()->capacity);
    }
    // Each capacity is one less than a round size, which leaves room for the terminator: 8 - 1, 16
    // - 1 and so on to 1024 - 1, then steps of 1024. 5119 is the first that holds 5000.
    CHECK(capacities == std::vector{7, 15, 31, 63, 127, 255, 511, 1023, 2047, 3071, 4095, 5119});
    CHECK(text.View() == std::string(5000, 'x'));
}

TEST_CASE("an edit gives the right text and never shows in a copy") {
    // Positions outside the text are clipped: Insert at -4 works at the start, and at 99 it
    // appends. Both Insert and Delete return the new length. Delete from 2 with INT_MAX must not
    // overflow when position and count are added. ReleaseBuffer takes the length up to the first
    // zero, or the full 7 when the buffer was filled without one.
    CheckEdits(L" aXa ", {
                             {[](CZyvString& s) { s += L"more than fits"; }, L" aXa more than fits"},
                             {[](CZyvString& s) { s += L'!'; }, L" aXa !"},
                             {[](CZyvString& s) { s = L"b"; }, L"b"},
                             {[](CZyvString& s) { s = L"<" + s + s + L">"; }, L"< aXa  aXa >"},
                             {[](CZyvString& s) { s.SetAt(0, L'b'); }, L"baXa "},
                             {[](CZyvString& s) { s.Truncate(2); }, L" a"},
                             {[](CZyvString& s) { s.SetLength(2); }, L" a"},
                             {[](CZyvString& s) { s.GetBuffer(100)[3] = 0, s.ReleaseBuffer(); }, L" aX"},
                             {[](CZyvString& s) { std::fill_n(s.GetBuffer(7), 7, L'x'), s.ReleaseBuffer(); },
                              L"xxxxxxx"},
                             {[](CZyvString& s) { CHECK(s.Insert(-4, L"12") == 7); }, L"12 aXa "},
                             {[](CZyvString& s) { CHECK(s.Insert(99, L"123") == 8); }, L" aXa 123"},
                             {[](CZyvString& s) { CHECK(s.Delete(-1, 2) == 3); }, L"Xa "},
                             {[](CZyvString& s) { CHECK(s.Delete(2, INT_MAX) == 2); }, L" a"},
                             {[](CZyvString& s) { CHECK(s.Delete(9, 1) == 5); }, L" aXa "},
                             {[](CZyvString& s) { CHECK(s.Replace(L'a', L'b') == 2); }, L" bXb "},
                             {[](CZyvString& s) { s.TrimLeft(); }, L"aXa "},
                             {[](CZyvString& s) { s.TrimRight(); }, L" aXa"},
                             {[](CZyvString& s) { s.Trim().TrimLeft(L'a').TrimRight(L'a'); }, L"X"},
                             {[](CZyvString& s) { s.MakeUpper(); }, L" AXA "},
                             {[](CZyvString& s) { s.MakeLower(); }, L" axa "},
                             {[](CZyvString& s) { s.Format(L"%d", 42); }, L"42"},
                             {[](CZyvString& s) { s.AppendFormat(L"%03d", 7); }, L" aXa 007"},
                         });
}

TEST_CASE("a string's own text is a safe argument") {
    // The argument points into the block being changed, so it must be read before that block is
    // overwritten or released. In the Replace row fg is replaced by the whole old text: abcde and
    // abcdefg.
    CheckEdits(L"abcdefg",
               {
                   {[](CZyvString& s) { s += s; }, L"abcdefgabcdefg"},
                   {[](CZyvString& s) { s = s.GetString() + 2; }, L"cdefg"},
                   {[](CZyvString& s) { s.SetConcat(s.GetString() + 5, 2, s, 2); }, L"fgab"},
                   {[](CZyvString& s) { s.Insert(1, s.GetString() + 3); }, L"adefgbcdefg"},
                   {[](CZyvString& s) { s.Replace(s.GetString() + 5, s); }, L"abcdeabcdefg"},
                   {[](CZyvString& s) { s.Format(L"<%s>", s.GetString()); }, L"<abcdefg>"},
                   {[](CZyvString& s) { s.AppendFormat(L"-%s", s.GetString()); }, L"abcdefg-abcdefg"},
               });
    CheckEdits(L"%d%%", {{[](CZyvString& s) { s.Format(s, 12345); }, L"12345%"}});
}

TEST_CASE("an empty or rejected format leaves the old text") {
    // An empty result counts as no result, so Format cannot be used to clear a string.
    CheckEdits(L"old", {
                           {[](CZyvString& s) { s.Format(L"%s", L""); }, L"old"},
                           {[](CZyvString& s) { s.Format(L"new %q"); }, L"old"},
                           {[](CZyvString& s) { s.AppendFormat(L"new %q"); }, L"old"},
                       });
}

TEST_CASE("embedded zeros are kept, replaced behind, and end a trim") {
    // The text has 6 characters with a zero as the fourth. TrimRight looks only as far as that
    // zero and drops everything from the blank before it, while Replace also changes the b behind
    // it.
    CheckEdits(L"ab \0ab"sv, {
                                 {[](CZyvString& s) { s.TrimRight(); }, L"ab"},
                                 {[](CZyvString& s) { s.Replace(L'b', L'c'); }, L"ac \0ac"sv},
                                 {[](CZyvString& s) { s = ZyvStringFromChars(s, 6); }, L"ab "},
                                 {[](CZyvString& s) { s = ZyvStringFromChars(s, 1); }, L"a"},
                                 {[](CZyvString& s) { s = CZyvString(L'\0', 2); }, L"\0\0"sv},
                             });
}

TEST_CASE("replacing a text goes left to right and never looks at what it inserted") {
    // Matches do not overlap: aaa holds aa once and leaves one a. An empty search text matches
    // nothing, and a null replacement deletes the match.
    const struct {
        std::string_view text;
        const char *from, *to;
        std::string_view expected;
        int count;
    } cases[] = {
        {"abab", "ab", "", "", 2},         {"aaa", "aa", "b", "ba", 1},
        {"a-a", "a", "aaa", "aaa-aaa", 2}, {"a\0a"sv, "a", "xy", "xy\0xy"sv, 2},
        {"abc", "", "x", "abc", 0},        {"abc", "b", nullptr, "ac", 1},
    };
    for (const auto& row : cases) {
        CZyvStringA text(row.text);
        CHECK(text.Replace(row.from, row.to) == row.count);
        CHECK(text.View() == row.expected);
    }
}

TEST_CASE("substrings are clipped, and the whole text is shared") {
    const CZyvString text(L"abcdef");
    // A negative start is moved to 0 without shortening the count, so three characters are
    // returned, not one.
    CHECK(text.Mid(-2, 3) == L"abc");
    CHECK(text.Mid(4, INT_MAX) == L"ef");
    CHECK(text.Mid(11, 3).IsEmpty());
    CHECK(text.Mid(2) == L"cdef");
    CHECK(text.Left(-1).IsEmpty());
    CHECK(Share(text.Mid(INT_MIN), text));
    CHECK(Share(text.Left(7), text));
}

TEST_CASE("searches at the ends of the text") {
    const CZyvString text(L"abcabc");
    CHECK(text.Find(L'a', 1) == 3);
    // Searching for a zero finds the terminator at 6, but a search that starts at 6 is already
    // outside the text. The empty text, in contrast, is still found there.
    CHECK(text.Find(L'\0') == 6);
    CHECK(text.Find(L'\0', 6) == -1);
    CHECK(text.Find(L"bc", 2) == 4);
    CHECK(text.Find(L"", 6) == 6);
    CHECK(text.Find(L"", 7) == -1);
    CHECK(text.Find(L"a", -1) == -1);
    CHECK(text.ReverseFind(L'b') == 4);
    CHECK(text.ReverseFind(L'\0') == -1);
    // The earliest position wins, not the order of the set: from 3 on, b at 4 comes before c at 5.
    CHECK(text.FindOneOf(L"cb", 3) == 4);
    CHECK(text.FindOneOf(L"") == -1);
    CHECK(CZyvStringA("abcabc").Find('c', 3) == 5);
}

TEST_CASE("widths convert and compare as unsigned values, without a code page") {
    CHECK(CZyvStringA(L"\x0100x\x00E9").View() == "?x\xE9");
    CHECK(CZyvString("\xE9\x80").View() == L"\x00E9\x0080");
    CHECK(CZyvString(L"\x00E9") == "\xE9");
    // The wide comparison returns the difference of the units, the narrow one only its sign.
    // Callers should rely on the sign alone.
    CHECK(CZyvString(L"\xFFFF").Compare(L"a") == 0xFFFF - 'a');
    CHECK(CZyvStringA("\xE9").Compare("a") == 1);
    CHECK(CZyvStringA("a").Compare("z") == -1);
    CHECK(CZyvStringA("\xA0z\xFF ").Trim().MakeUpper().View() == "Z\xFF");
    // Each step multiplies by 33 and adds the character: 97 * 33 + 98 = 3299.
    CHECK(ZyvHashString(L"ab") == 3299);
}

TEST_CASE("misuse and overflowing sizes are reported at their own line and change nothing") {
    // Static, so that the lambdas can use it without a capture and still convert to plain function
    // pointers.
    static const wchar_t* const null = nullptr;
    // The line tells which check caught the misuse. Append with INT_MAX is caught at 1118 on a
    // string that owns its block, but at 1038 on a copy, which shares it and needs a new one.
    const struct {
        Edit edit;
        int line;
        HRESULT code;
    } cases[] = {
        {[](CZyvString&) { CHECK(CZyvString(null, 1).IsEmpty()); }, 526, E_INVALIDARG},
        {[](CZyvString&) { CHECK(CZyvString(L"x", INT_MAX).IsEmpty()); }, 530, E_OUTOFMEMORY},
        {[](CZyvString& s) { CHECK(s.GetAt(4) == 0); }, 621, E_INVALIDARG},
        {[](CZyvString& s) { CHECK(s[-1] == 0); }, 741, E_INVALIDARG},
        {[](CZyvString& s) { s.SetAt(3, L'x'); }, 848, E_INVALIDARG},
        {[](CZyvString& s) { s.SetString(null, 1); }, 889, E_INVALIDARG},
        {[](CZyvString& s) { CZyvString(s).Append(L"x", INT_MAX); }, 1038, E_OUTOFMEMORY},
        {[](CZyvString& s) { s.SetConcat(L"x", INT_MAX, L"y", INT_MAX); }, 1038, E_OUTOFMEMORY},
        {[](CZyvString& s) { s.Append(L"x", INT_MAX); }, 1118, E_OUTOFMEMORY},
        {[](CZyvString& s) { CHECK(!s.GetBuffer(INT_MAX - 3)); }, 1118, E_OUTOFMEMORY},
        {[](CZyvString& s) { s.SetLength(8); }, 1151, E_INVALIDARG},
        {[](CZyvString& s) { s.Append(L"x", -2); }, 1151, E_INVALIDARG},
        {[](CZyvString&) { CHECK(CZyvStringA(null, 1).IsEmpty()); }, 2005, E_INVALIDARG},
        {[](CZyvString& s) { CHECK(s.Compare(null) != 0); }, 2168, E_FAIL},
        {[](CZyvString& s) { s.Format(null); }, 2990, E_INVALIDARG},
        {[](CZyvString&) { ZyvHashString(null); }, 3392, E_FAIL},
    };
    for (const auto& row : cases) {
        CAPTURE(row.line);
        CAssertRecorder asserts;
        CZyvString text(L"abc");
        row.edit(text);
        CHECK(text.View() == L"abc");
        REQUIRE_FALSE(asserts.IsEmpty());
        CHECK(asserts.All()[0].code == row.code);
        // The whole record is compared, so a second report from the same misuse would fail here.
        CHECK(asserts.Take() == "zyv-string:" + std::to_string(row.line));
    }
}

TEST_CASE("a replacement whose result exceeds 32 bits is refused") {
    CAssertRecorder asserts;
    // 65536 matches, each replaced by 65536 characters, need 2^32 characters, which would wrap to
    // 0 in 32 bits.
    const CZyvStringA big('a', 0x10000);
    CZyvStringA text = big;
    CHECK(text.Replace("a", big) == 0);
    CHECK(text == big);
    CHECK(asserts.Take() == "zyv-string:1038");
}

TEST_CASE("copies of one block can be made and changed on several threads") {
    CZyvString shared(L"shared");
    HANDLE threads[4];
    for (HANDLE& thread : threads)
        thread = CreateThread(nullptr, 0, CopyAndChange, &shared, 0, nullptr);
    // All threads must have ended before the checks below, because they hold a pointer to this
    // local string.
    REQUIRE(WaitForMultipleObjects(ARRAYSIZE(threads), threads, TRUE, INFINITE) == WAIT_OBJECT_0);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    CHECK(shared == L"shared");
    // A count of 1 shows that no reference was lost or left over in 80000 copies.
    CHECK(shared.GetData()->refCount == 1);
}

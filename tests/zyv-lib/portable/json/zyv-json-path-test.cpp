/*
 * Checks how paths such as a.b[1] find, convert, set and create values in small trees parsed from
 * text. Trees are compared through Compact, which drops spaces and line ends. A path that merely
 * misses gives null or false in silence, whereas a malformed one also reports a fatal assertion,
 * and the CAssertRecorder tells the two apart.
 */
#include "zyv-lib/portable/json/zyv-json-path.h"

#include "tests/support/assert-recorder.h"
#include "tests/zyv-lib/portable/json/json-text.h"

#include <optional>

TEST_CASE("a lookup follows names and indexes, and gives nothing where the tree differs") {
    const CAssertRecorder asserts;
    // A backslash makes a dot, slash or bracket part of a name. The arguments of new N are reached
    // by index, but n by itself gives nothing. A dot before a bracket matters: n.[0] finds 5,
    // while a.b.[0] finds nothing in the array b.
    const CZyvJsonValuePtr root = Parsed(L"{a:{b:[0,[1,2],{c:3}]}, x:s, 'a.b':{'c/[':4}, n:new N(5,{d:6})}");
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"a.b[1]", "[1,2]"}, {L"a.b[1][1]", "2"},  {L"a.b[2].c", "3"},   {LR"(a\.b.c\/\[)", "4"},
        {L"n[0]", "5"},       {L"n[1].d", "6"},     {L"a.b[3]", "none"},  {L"a.b[3].c", "none"},
        {L"x.y", "none"},     {L"x[0]", "none"},    {L"a[0]", "none"},    {L"a.b.c", "none"},
        {L"[0]", "none"},     {L"missing", "none"}, {L"n", "none"},       {L"n.type", "none"},
        {L"a.b.[0]", "none"}, {L"n.[0]", "5"},      {L"a.b[1].[1]", "2"},
    };
    for (const auto& [path, expected] : cases) {
        const CZyvJsonValue* found = root->FindAt(path);
        CHECK((found ? Compact(*found) : "none") == expected);
    }
    CHECK(asserts.IsEmpty());
}

TEST_CASE("the integer getter converts every scalar") {
    const std::pair<const wchar_t*, std::optional<int>> cases[] = {
        {L"[-7]", -7},      {L"[2.9]", 2},  {L"[-2.9]", -2},  {L"[1e30]", INT32_MAX},
        {L"[' 42px']", 42}, {L"[true]", 1}, {L"['true']", 0}, {L"[false]", 0},
        {L"[null]", 0},     {L"[[1]]", {}}, {L"[,]", {}},     {L"[]", {}},
    };
    for (const auto& [text, expected] : cases) {
        // 99 shows that a refused conversion leaves the result alone. Fractions are cut toward
        // zero, 1e30 is held at INT32_MAX, and ' 42px' is read up to the p.
        int result = 99;
        CHECK(Parsed(text)->GetIntAt(L"[0]", result) == expected.has_value());
        CHECK(result == expected.value_or(99));
    }
}

TEST_CASE("the text and boolean getters convert nothing") {
    const CZyvJsonValuePtr root = Parsed(L"{yes:true, no:false, quoted:'true', one:1}");
    bool flag = false;
    CHECK((root->GetBoolAt(L"yes", flag) && flag));
    // The flag is still true from the check before, so this proves that false was really stored.
    CHECK((root->GetBoolAt(L"no", flag) && !flag));
    CHECK_FALSE(root->GetBoolAt(L"quoted", flag));
    CHECK_FALSE(root->GetBoolAt(L"one", flag));
    CZyvString text;
    CHECK((root->GetStringAt(L"no", text) && text == L"false"));
    CHECK_FALSE(root->GetStringAt(L"one", text));
}

TEST_CASE("the setter keeps the containers on its way, and makes or replaces the rest") {
    const std::tuple<const wchar_t*, const wchar_t*, const char*> cases[] = {
        {L"{}", L"a.b[1].c", R"({"a":{"b":[,{"c":9}]}})"},
        {L"{a:{k:1}}", L"a.b", R"({a:{k:1,"b":9}})"},
        {L"{a:[1]}", L"a.b", R"({a:{"b":9}})"},
        {L"{a:new N(1)}", L"a[0]", "{a:[9]}"},
        {L"[[1,2],3]", L"[0][1]", "[[1,9],3]"},
        {L"[]", L"[2]", "[,,9]"},
        {L"{}", LR"(a\.b)", R"({"a\\":{"b":9}})"},
    };
    for (const auto& [before, path, after] : cases) {
        const CZyvJsonValuePtr root = Parsed(before);
        // release gives up the pointer's ownership, so the new value is handed over to the tree. A
        // container of the wrong kind is replaced, and [2] in an empty array puts two empty items
        // before the 9.
        CHECK(root->SetAt(path, Parsed(L"9").release()));
        CHECK(Compact(*root) == after);
    }
}

TEST_CASE("an array is created at a path only on request") {
    const CZyvJsonValuePtr root = Parsed(L"{a:[1,2], b:3}");
    CZyvJsonItems* items = nullptr;
    REQUIRE(root->GetArrayItemsAt(L"a", items, true));
    // Asking for creation leaves an existing array and its two items as they are.
    CHECK(items->GetCount() == 2);
    CHECK_FALSE(root->GetArrayItemsAt(L"b", items));
    REQUIRE(root->GetArrayItemsAt(L"b", items, true));
    // items points into the tree, so the new item shows up in root. The 3 that stood at b is gone.
    items->AddTail(Parsed(L"4").release());
    CHECK(Compact(*root) == "{a:[1,2],b:[4]}");
}

TEST_CASE("a malformed path is a programming error") {
    const std::tuple<const wchar_t*, int, int> cases[] = {
        {L"a[0", 840, 981}, {L"a[]", 842, 983}, {L"a[0]x", 871, 1011}, {L"a/b", 897, 1047}};
    CAssertRecorder asserts;
    const auto fatalAt = [](int line) { return "zyv-json:" + std::to_string(line) + " fatal"; };
    const CZyvJsonValuePtr root = Parsed(L"{a:[1]}");
    // Lookup and setter each report a malformed path under a number of their own.
    for (const auto& [path, lookupLine, setterLine] : cases) {
        CHECK(root->FindAt(path) == nullptr);
        CHECK(asserts.Take() == fatalAt(lookupLine));
        CHECK_FALSE(root->SetAt(path, new CZyvJsonValue));
        CHECK(asserts.Take() == fatalAt(setterLine));
    }
    // The root is a number here and cannot take a member, which is fatal even with a well-formed
    // path.
    CHECK_FALSE(Parsed(L"1")->SetAt(L"a", nullptr));
    CHECK(asserts.Take() == fatalAt(935));
}

TEST_CASE("the last part of a name follows its last dot, or else its last arrow") {
    CHECK(ZyvGetLastNamePart(L"a.rect.left") == L"left");
    CHECK(ZyvGetLastNamePart(L"rect->top") == L"top");
    // The dot wins even though the arrow comes later.
    CHECK(ZyvGetLastNamePart(L"a.b->c") == L"b->c");
    CHECK(ZyvGetLastNamePart(L"plain") == L"plain");
}

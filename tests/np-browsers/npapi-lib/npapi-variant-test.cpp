#include "np-browsers/npapi-lib/npapi-variant.h"

#include "np-browsers/npapi-lib/npapi-string.h"
#include "tests/np-browsers/npapi-lib/strict-browser.h"
#include "zyv-lib/windows/ZyvComHolders.h"

#include <cmath>

namespace {

CNPVariant Null() {
    CNPVariant value;
    value.SetNull();
    return value;
}

CNPVariant ObjectValue(const standin::CScriptObject& object) {
    return CNPVariant::View({NPVariantType_Object, {.objectValue = object.Get()}});
}

// A VARIANT of the kind whose unused value bytes are not zero.
template <typename T>
VARIANT Raw(VARTYPE kind, T value) {
    VARIANT variant;
    memset(&variant, 0x5A, sizeof variant);
    variant.vt = kind;
    memcpy(&variant.llVal, &value, sizeof value);
    return variant;
}

} // namespace

TEST_CASE_FIXTURE(StrictBrowser, "script values convert to numbers, flags and texts") {
    const struct {
        CNPVariant value;
        int32_t number;
        std::string text;
        bool bEmpty;
    } cases[] = {
        {CNPVariant(), 0, "", true},
        {Null(), 0, "", true},
        {CNPVariant(false), 0, "false", true},
        {CNPVariant(true), 1, "true", false},
        {CNPVariant(0), 0, "0", true},
        {CNPVariant(-7), -7, "-7", false},
        {CNPVariant(0.0), 0, "0.000000", true},
        {CNPVariant(0.4), 0, "0.400000", false},
        {CNPVariant(-2.7), -2, "-2.700000", false},
        {CNPVariant(4294967296.0), INT32_MAX, "4294967296.000000", false},
        {CNPVariant(""), 0, "", false},
        {CNPVariant("12px"), 12, "12px", false},
        {CNPVariant("true"), 0, "true", false},
    };
    for (const auto& [value, number, text, bEmpty] : cases) {
        INFO(text);
        CHECK(value.ToInt() == number);
        CHECK(value.ToBool() == (number != 0));
        CHECK(value.ToStringA().View() == text);
        CHECK(value.ToString() == text.c_str());
        CHECK(value.IsEmpty() == bEmpty);
    }
    CHECK(CNPVariant(std::nan("")).ToInt() == 0);
    CHECK(CNPVariant(-1e308).ToString().GetLength() == 317);
}

TEST_CASE_FIXTURE(StrictBrowser, "a string is read over exactly its bytes, and bad UTF-8 ends it") {
    const NPVariant unterminated{NPVariantType_String, {.stringValue = {"12345", 2}}};
    CHECK(CNPVariant::View(unterminated).ToInt() == 12);
    CHECK(CNPVariant::View(unterminated).ToString() == L"12");
    CHECK(CNPVariant("Zo\xC3\xAB \xF0\x9F\x94\x91").ToString() == L"Zo\u00EB \U0001F511");

    const CNPVariant bad("ab\xC3(cd");
    CHECK(bad.ToString() == L"ab");
    CHECK(asserts.Take() == "npapi-utils:507");
    CZyvVariant converted;
    bad.ToVARIANT(converted);
    CHECK(std::wstring_view(converted.bstrVal) == L"ab");
}

TEST_CASE_FIXTURE(StrictBrowser, "a copy owns its text and its reference") {
    char text[] = "abc";
    const NPVariant borrowed = CNPVariant::BorrowString(text);
    CNPVariant copy;
    copy.Assign(borrowed);
    text[0] = 'x';
    copy.Assign(copy);
    CHECK(std::string(copy.value.stringValue.utf8Characters) == "abc");

    const standin::CScriptObject object = standin::MakePageObject();
    copy = ObjectValue(object);
    CHECK(object.Get()->referenceCount == 2);
    copy.PrepareOut();
    CHECK(asserts.Take() == "npapi-utils:720");
    CHECK(object.Get()->referenceCount == 1);
}

TEST_CASE_FIXTURE(StrictBrowser,
                  "a text that the browser has no memory for is reported lost, never emptied") {
    const CNPVariant text("abc");
    CNPVariant target(7);
    const auto failing = [&](auto copy) {
        runtime.FailAllocation(1);
        const bool bCopied = copy();
        runtime.FailAllocation(0);
        return bCopied;
    };
    CHECK_FALSE(failing([&] { return target.Assign(text); }));
    CHECK(target.IsVoid());
    target = CNPVariant(true);
    CHECK_FALSE(failing([&] { return target.SetPlain(CZyvStringA("abc")); }));
    CHECK(target.IsVoid());
    CHECK(failing([&] { return CNPVariant("abc").IsVoid(); }));
    CHECK(asserts.Take() == "npapi-utils:14, npapi-utils:14, npapi-utils:14");

    // What needs no memory is copied all the same.
    CHECK(failing([&] { return target.Assign(CNPVariant(3)) && target.SetPlain(2.5); }));
    CHECK(target.ToString() == L"2.500000");
}

TEST_CASE_FIXTURE(StrictBrowser, "keys are equal only within their type, and hash as the frame order needs") {
    const standin::CScriptObject first = standin::MakePageObject(), second = standin::MakePageObject();
    const CNPVariant keys[] = {CNPVariant(),       Null(),
                               CNPVariant(true),   CNPVariant(1),
                               CNPVariant(1.0),    CNPVariant("1"),
                               CNPVariant("abc"),  CNPVariant("abd"),
                               CNPVariant("ab"),   ObjectValue(first),
                               ObjectValue(second)};
    for (const CNPVariant& left : keys) {
        for (const CNPVariant& right : keys)
            CHECK(CNPVariant(left).IsEqual(right) == (&left == &right));
    }
    const CNPVariant nan(std::nan(""));
    CHECK_FALSE(nan.IsEqual(nan));

    CHECK(CNPVariant("ab").Hash() == 3299);
    CHECK(CNPVariant("\xC3\xAB").Hash() == 0xC3 * 33 + 0xAB);
    CHECK(CNPVariant(7).Hash() == 7);
    CHECK(CNPVariant(true).Hash() == 1);
    CHECK(CNPVariant(1.0).Hash() == 0xF0 * 33 + 0x3F);
}

TEST_CASE_FIXTURE(StrictBrowser, "each kind of VARIANT becomes its script value") {
    const CZyvVariant text(L"Zo\u00EB");
    const std::pair<VARIANT, CNPVariant> cases[] = {
        {Raw(VT_EMPTY, 1), CNPVariant()},
        {Raw(VT_NULL, 1), CNPVariant()},
        {Raw<int8_t>(VT_I1, -5), CNPVariant(-5)},
        {Raw<uint8_t>(VT_UI1, 251), CNPVariant(251)},
        {Raw<int16_t>(VT_I2, -5), CNPVariant(-5)},
        {Raw<uint16_t>(VT_UI2, 65531), CNPVariant(65531)},
        {Raw(VT_INT, -5), CNPVariant(-5)},
        {Raw(VT_UI4, 0xFFFFFFFB), CNPVariant(-5)},
        {Raw(VT_BOOL, VARIANT_TRUE), CNPVariant(-1)},
        {Raw(VT_BOOL, VARIANT_FALSE), CNPVariant(0)},
        {Raw(VT_R4, 1.5f), CNPVariant(1.5)},
        {Raw(VT_R8, 0.25), CNPVariant(0.25)},
        {text, CNPVariant("Zo\xC3\xAB")},
        {Raw(VT_BSTR, BSTR{}), CNPVariant("")},
    };
    for (const auto& [source, expected] : cases) {
        INFO(source.vt);
        CNPVariant value;
        value.FromVARIANT(source);
        CHECK(value.IsEqual(expected));
    }
}

TEST_CASE_FIXTURE(StrictBrowser, "a conversion that does not exist is a programming error") {
    CNPVariant value(1);
    value.FromVARIANT(Raw(VT_BYREF | VT_I4, nullptr));
    CHECK(value.IsVoid());
    CZyvVariant target(1);
    ObjectValue(standin::MakePageObject()).ToVARIANT(target);
    CHECK(target.vt == VT_EMPTY);
    CHECK(asserts.Take() == "npapi-utils:1261 fatal, npapi-utils:1225 fatal");
}

TEST_CASE_FIXTURE(StrictBrowser, "an identifier's name is copied and the browser's text freed") {
    CHECK(NPIdentifierToStringA(NPN_GetStringIdentifier("name")) == "name");
    CHECK(NPIdentifierToStringA(nullptr).IsEmpty());
}

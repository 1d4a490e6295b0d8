/*
 * Checks the value tree that the reader builds: literals, lookup and replacement of properties,
 * the new form, and misuse. Trees come from Parsed and are compared through Compact, while
 * ownership is checked with values that count themselves. Setters take raw pointers and own them
 * from then on, which is why the calls hand over the result of release or new.
 */
#include "zyv-lib/portable/json/zyv-json-value.h"

#include "tests/support/assert-recorder.h"
#include "tests/zyv-lib/portable/json/json-text.h"

namespace {

// Counts the living instances in a caller's variable, which must outlive each of them because only
// a reference is kept.
class CCountedValue final : public CZyvJsonValue {
public:
    explicit CCountedValue(int& alive) : m_alive(++alive) {}
    ~CCountedValue() override { --m_alive; }

private:
    int& m_alive;
};

} // namespace

TEST_CASE("only the three unquoted words are literals") {
    CHECK(Parsed(L"true")->IsLiteral(L"true"));
    CHECK(Parsed(L"null")->IsLiteral(L"null"));
    CHECK_FALSE(Parsed(L"true")->IsLiteral(L"false"));
    CHECK_FALSE(Parsed(L"'true'")->IsLiteral(L"true"));
    CHECK_FALSE(Parsed(L"True")->IsLiteral(L"True"));
}

TEST_CASE("repeated names are kept, and the first is found and replaced") {
    const CZyvJsonValuePtr object = Parsed(LR"({"a\u0000b":0, a:1, a:2})");
    CHECK(Compact(*object->FindProperty(L"a")->GetValue()) == "1");
    CHECK(object->FindProperty(L"A") == nullptr);

    const CZyvJsonValuePtr other = Parsed(L"{a:'1', a:2}");
    // Setting the value that the property already holds must not delete it first. The second
    // property named a stays as it is.
    other->SetProperty(L"a", other->FindAt(L"a"));
    CHECK(Compact(*other) == "{a:'1',a:2}");
    other->SetProperty(L"a", Parsed(L"3").release());
    // A null value is allowed: the property exists afterwards and reads as empty.
    other->SetProperty(L"b", nullptr);
    CHECK(Compact(*other) == R"({a:3,a:2,"b":})");
    CHECK(other->FindAt(L"b")->IsEmpty());
}

TEST_CASE("a new form has a name and passes item access to its arguments") {
    const CZyvJsonValuePtr form = Parsed(L"new Date(2012, 6)");
    REQUIRE(form->IsNew());
    CZyvString name;
    CHECK(static_cast<CZyvJsonNew&>(*form).GetName(name));
    CHECK(name == L"Date");
    CHECK(form->GetItem(2) == nullptr);
    CHECK(form->GetItem(-1) == nullptr);
    form->SetItem(1, Parsed(L"7").release());
    CHECK(Compact(*form) == "newDate(2012,7)");
}

TEST_CASE("every value handed to a container is deleted exactly once") {
    int alive = 0;
    {
        CZyvJsonObject root;
        for (const wchar_t* path : {L"a", L"b[1]"}) {
            CZyvJsonValue* value = new CCountedValue(alive);
            root.SetAt(path, value);
            // Storing the same pointer again must leave it alive, and the next line must delete
            // it. Each path so ends with one living value, two in all.
            root.SetAt(path, value);
            root.SetAt(path, new CCountedValue(alive));
        }
        CHECK(alive == 2);

        CAssertRecorder asserts(true);
        // These paths make SetAt throw. The value passed in has to be deleted all the same, so the
        // count stays at 2.
        for (const wchar_t* path : {L"c/d", L"[0]", L"b[0][x]"})
            CHECK_THROWS(root.SetAt(path, new CCountedValue(alive)));
        CHECK(alive == 2);
    }
    CHECK(alive == 0);
}

TEST_CASE("container operations on another kind and getters of an unset number are programming errors") {
    CAssertRecorder asserts;
    CZyvJsonNumber number;
    int integer = 0;
    CHECK_FALSE(number.SetProperty(L"a", nullptr));
    CHECK(number.FindProperty(L"a") == nullptr);
    CHECK(number.GetItem(0) == nullptr);
    CHECK(CZyvJsonNew().GetItemCount() == 0);
    CHECK_FALSE(number.SetItem(0, nullptr));
    CHECK_FALSE(number.GetInt32(integer));
    CHECK(asserts.Take() == "zyv-json:1098 fatal, zyv-json:1102 fatal, zyv-json:1137 fatal, "
                            "zyv-json:1142 fatal, zyv-json:1148 fatal, zyv-json:1652 fatal");
}

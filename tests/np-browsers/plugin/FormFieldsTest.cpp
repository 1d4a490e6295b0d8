// The fields of an "AutoFill" message as Internet Explorer's form elements.
#include "tests/support/plugin-fixture.h"

using namespace standin;

namespace {

constexpr char kForm[] = R"({"fields": [
    {"sTagName": "input", "sType": "text", "sName": "user", "sValue": "Zo\u00eb €", "bInvisibleButCanChange": true},
    {"sTagName": "button", "sName": "go"},
    {"sTagName": "textarea", "sType": "textarea", "sName": "note", "sValue": "a\nb"},
    {"sTagName": "INPUT", "sName": "capitals"},
    {},
    17,
    {"sTagName": "select", "sType": "select-one", "sName": "language", "sValue": "en"},
    {"sTagName": "input"}
]})";

const Lines kFields = {
    R"(0 input type="text" name="user" value="Zoë €")",
    "1 textarea type=\"textarea\" name=\"note\" value=\"a\nb\"",
    R"(2 select type="select-one" name="language" value="en")",
    R"(3 input type="" name="" value="")",
};

Lines DescribeFields(const CZyvComPtr<IHTMLElementCollection>& elements) {
    Lines lines;
    for (const Field& field : ReadFields(elements))
        lines.push_back(Describe(field));
    return lines;
}

struct ReportedForm : OpenTab {
    ReportedForm() {
        REQUIRE(Call("onMessage", {"tab", "top", "AutoFill", kForm}) == kDone);
        elements = ElementsOf(top);
        REQUIRE(elements);
        REQUIRE(elements->item(CZyvVariant(3), CZyvVariant(), bareInput.Receive()) == S_OK);
    }

    CZyvComPtr<IHTMLElementCollection> elements;
    CZyvComPtr<IDispatch> bareInput;
};

// The getters that the three kinds of control share.
template <typename Interface>
void CheckBareControl(const CZyvComPtr<Interface>& control) {
    REQUIRE(control);
    for (const auto getter : {&Interface::get_type, &Interface::get_name, &Interface::get_value}) {
        CZyvBstr text;
        CHECK((control.Get()->*getter)(text.Receive()) == S_OK);
        CHECK(text.IsValid());
        CHECK((control.Get()->*getter)(nullptr) == E_POINTER);
    }
    VARIANT_BOOL disabled = VARIANT_TRUE;
    CHECK(control->get_disabled(&disabled) == S_OK);
    CHECK(disabled == VARIANT_FALSE);
    CHECK(control->get_disabled(nullptr) == E_POINTER);
    CHECK(control->put_value(CZyvBstr(L"new").Get()) == E_NOTIMPL);
}

template <typename Interface>
void CheckWritable(const CZyvComPtr<Interface>& control) {
    VARIANT_BOOL readOnly = VARIANT_TRUE;
    CHECK(control->get_readOnly(&readOnly) == S_OK);
    CHECK(readOnly == VARIANT_FALSE);
    CHECK(control->get_readOnly(nullptr) == E_POINTER);
}

} // namespace

TEST_CASE_FIXTURE(ReportedForm,
                  "inputs, text areas and selects are kept in order, before the add-on is told") {
    CHECK(DescribeFields(elements) == kFields);
    CHECK(product.fieldsRead == 4);
    CHECK_FALSE(ElementsOf(AddInnerFrame("inner")));
}

TEST_CASE_FIXTURE(ReportedForm, "a text without form fields drops the old ones and is still relayed") {
    for (const ScriptValue& text : ScriptValues{"", "{", "[]", R"({"fields":7})", R"({"fields":[]})",
                                                R"({"fields":[{"sTagName":"div"}]})", "\xFF\xFE",
                                                std::string(100'000, '['), 7, Undefined{}}) {
        CHECK(Call("onMessage", {"tab", "top", "AutoFill", kForm}) == kDone);
        TakeNotes();
        CHECK(Call("onMessage", {"tab", "top", "AutoFill", text}) == kDone);
        CHECK(TakeNotes().size() == 1);

        IHTMLElementCollection* all = elements.Get();
        CHECK(DocumentOf(top)->get_all(&all) == S_OK);
        CHECK(all == nullptr);
    }
}

TEST_CASE_FIXTURE(ReportedForm, "only AutoFill replaces the fields, and those handed out live on") {
    CHECK(Call("onMessage", {"tab", "top", "autofill", FieldsJson(1)}) == kDone);
    CHECK(ElementsOf(top) == elements);
    CHECK(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(1)}) == kDone);
    CHECK(DescribeFields(ElementsOf(top)) == Lines{R"(0 input type="text" name="n" value="v")"});
    CHECK(DescribeFields(elements) == kFields);
}

TEST_CASE_FIXTURE(ReportedForm, "every element answers all element interfaces with fixed attributes") {
    const auto element = Query<IHTMLElement>(bareInput);
    CHECK(element.Get() == bareInput.Get());
    CHECK(Query<IUnknown>(Query<IHTMLElement2>(element)) == element.Get());
    CHECK(element.Query<IHTMLElement>(IID_KvEmulatedElement) == element);
    CHECK_FALSE(Query<IDispatch>(element));
    CHECK(element->get_tagName(nullptr) == E_POINTER);
    CHECK(element->get_sourceIndex(nullptr) == E_POINTER);
    CHECK(element->click() == E_NOTIMPL);
    CHECK(Query<IHTMLElement2>(element)->focus() == E_NOTIMPL);

    const auto input = Query<IHTMLInputElement>(element);
    CheckBareControl(input);
    CheckBareControl(Query<IHTMLTextAreaElement>(element));
    CheckBareControl(Query<IHTMLSelectElement>(element));
    CheckWritable(input);
    CheckWritable(Query<IHTMLTextAreaElement>(element));
    LONG maxLength = 0;
    CHECK(input->get_maxLength(&maxLength) == S_OK);
    CHECK(maxLength == -1);
    CHECK(input->get_maxLength(nullptr) == E_POINTER);
}

TEST_CASE_FIXTURE(ReportedForm, "an item is found only by a VT_I4 index in range") {
    CZyvVariant shortIndex(0);
    shortIndex.vt = VT_I2;
    CZyvComPtr<IDispatch> item;
    for (const CZyvVariant& index : {shortIndex, CZyvVariant(-1), CZyvVariant(4), CZyvVariant(L"user")})
        CHECK(elements->item(index, CZyvVariant(0), item.Receive()) == E_INVALIDARG);
    CHECK(elements->item(CZyvVariant(0), CZyvVariant(), nullptr) == E_POINTER);
    CHECK(elements->get_length(nullptr) == E_POINTER);
    CHECK(Query<IDispatch>(elements) == elements.Get());
}

TEST_CASE_FIXTURE(ReportedForm, "tags picks the elements of one tag, which keep their source indexes") {
    const auto tagged = [&](const wchar_t* tag) {
        CZyvComPtr<IDispatch> found;
        REQUIRE(elements->tags(CZyvVariant(tag), found.Receive()) == S_OK);
        REQUIRE(found);
        return DescribeFields(Query<IHTMLElementCollection>(found));
    };
    CHECK(tagged(L"INPUT") == Lines{kFields[0], kFields[3]});
    CHECK(tagged(L"select") == Lines{kFields[2]});
    CHECK(tagged(L"button") == Lines{});

    CZyvComPtr<IDispatch> found;
    CHECK(elements->tags(CZyvVariant(0), found.Receive()) == E_INVALIDARG);
    CHECK(elements->tags(CZyvVariant(L"input"), nullptr) == E_POINTER);
}

TEST_CASE_FIXTURE(OpenTab, "the add-on reads back ten thousand fields") {
    product.bQuiet = true;
    CHECK(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(10'000)}) == kDone);
    CHECK(product.fieldsRead == 10'000);
}

// What the add-on asks of a frame becomes a call of the page's script.
#include "stand-ins/common/thread.h"
#include "tests/support/plugin-fixture.h"

#include <bit>

using namespace standin;

namespace {

// A VARIANT of the given type that holds these 64 bits.
VARIANT Raw(VARTYPE type, ULONGLONG bits = 0) {
    VARIANT value{};
    value.vt = type;
    // The write fills all 64 bits of the union, and a narrower type reads just the lowest of them.
    // Bits above a type's width are therefore filler that the code under test has to ignore. With
    // no bits given, a pointer type such as VT_BSTR holds null.
    value.ullVal = bits;
    return value;
}

} // namespace

TEST_CASE_FIXTURE(OpenTab, "CallJS converts each kind of argument, at once and through the queue") {
    // The key sign lies above U+FFFF, so in UTF-16 it takes two units. It has to reach the page as
    // one character.
    const CZyvVariant text(L"\u20AC \U0001F511");
    // The 0x1111 filler shows that each type is read at its own width: from 0x111111FB, VT_I1
    // takes 0xFB as -5 and VT_UI1 takes it as 251. VT_UI4 comes out signed, so 0xFFFFFFFB gives
    // -5, and VT_BOOL becomes a number, not true or false. A plain VARIANT frees nothing, so the
    // last row relies on the string that text owns.
    const std::pair<VARIANT, std::string> kCases[] = {
        {Raw(VT_EMPTY), "undefined"},
        {Raw(VT_NULL), "undefined"},
        {Raw(VT_I1, 0x111111FB), "-5"},
        {Raw(VT_UI1, 0x111111FB), "251"},
        {Raw(VT_I2, 0x1111FFFB), "-5"},
        {Raw(VT_UI2, 0x1111FFFB), "65531"},
        {Raw(VT_I4, 0xFFFFFFFB), "-5"},
        {Raw(VT_UI4, 0xFFFFFFFB), "-5"},
        {Raw(VT_INT, 70000), "70000"},
        {Raw(VT_UINT, 70000), "70000"},
        {Raw(VT_BOOL, 0xFFFF), "-1"},
        {Raw(VT_BOOL, 0x11110000), "0"},
        {Raw(VT_R4, std::bit_cast<DWORD>(2.5f)), "2.5"},
        {Raw(VT_R8, std::bit_cast<ULONGLONG>(3.0)), "3.0"},
        {Raw(VT_BSTR), R"("")"},
        {text, "\"€ \U0001F511\""},
    };
    // Each row is copied because CallJS takes pointers to non-const VARIANTs.
    for (auto [value, expected] : kCases) {
        CHECK(CallJS(top, L"f", VARIANT_FALSE, {&value}) == S_OK);
        CHECK(CallJS(top, L"f", VARIANT_TRUE, {&value}) == S_OK);
        CHECK(TakePageCalls() == Lines(2, "top.f(" + expected + ")"));
    }
}

TEST_CASE_FIXTURE(OpenTab, "CallJS refuses an argument that script has no form for") {
    CZyvVariant good(L"text");
    for (const VARTYPE type : std::initializer_list<VARTYPE>{VT_DISPATCH, VT_UNKNOWN, VT_DATE, VT_I8,
                                                             VT_BYREF | VT_I4, VT_ARRAY | VT_I4}) {
        VARIANT bad = Raw(type);
        // The bad argument comes second, so a call that was already half converted must be given
        // up as a whole. The VT_BYREF row holds a null pointer, so it has to be refused by its
        // type, before anything follows the pointer.
        CHECK(CallJS(top, L"f", VARIANT_FALSE, {&good, &bad}) == E_INVALIDARG);
        // The queued form also reports the refusal at once, from the call itself.
        CHECK(CallJS(top, L"f", VARIANT_TRUE, {&good, &bad}) == E_INVALIDARG);
    }
    CHECK(HostOf(top)->CallJS(nullptr, VARIANT_TRUE, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ==
          E_FAIL);
    CHECK(TakePageCalls() == Lines{});
}

TEST_CASE_FIXTURE(OpenTab, "CallJS passes the arguments up to the last one given, and narrows the name") {
    CZyvVariant one(1);
    // A gap before the last argument becomes undefined, so that later arguments keep their
    // positions.
    CallJS(top, L"f", VARIANT_FALSE, {&one, nullptr, &one});
    CallJS(top, L"f", VARIANT_FALSE, {nullptr, nullptr, nullptr, nullptr, &one});
    // The Cyrillic letter becomes a question mark in the name, while argument text keeps its
    // Unicode characters.
    CallJS(top, L"f\u0416g", VARIANT_FALSE);
    CHECK(TakePageCalls() == Lines{"top.f(1, undefined, 1)",
                                   "top.f(undefined, undefined, undefined, undefined, 1)", "top.f?g()"});
}

TEST_CASE_FIXTURE(OpenTab, "a synchronous CallJS gives the page's answer as text") {
    const std::pair<ScriptValue, std::string> kCases[] = {
        {Undefined{}, ""}, {nullptr, ""},     {true, "true"}, {false, "false"},
        {-7, "-7"},        {2.5, "2.500000"}, {"é€", "é€"},
    };
    // The result starts with text in it, so the first row, which expects an empty string, would
    // show a leftover. Numbers and booleans come back as strings too, and a double gets six
    // decimals: 2.5 gives "2.500000".
    CZyvVariant result(L"to be cleared");
    for (const auto& [answer, text] : kCases) {
        pageAnswer = answer;
        CHECK(CallJS(top, L"f", VARIANT_FALSE, {}, &result) == S_OK);
        CHECK(Describe(&result) == Quote(text));
    }

    pageAnswer = Page("answer");
    // The caller may leave out the result, even when the page answers with an object.
    CHECK(CallJS(top, L"f", VARIANT_FALSE) == S_OK);
    CHECK(CallJS(top, L"f", VARIANT_FALSE, {}, &result) == S_OK);
    CHECK(Describe(&result).starts_with("\"object "));

    pageAnswer.reset();
    CHECK(CallJS(top, L"f", VARIANT_FALSE, {}, &result) == E_FAIL);
}

TEST_CASE_FIXTURE(OpenTab, "calls from another thread run later, once and in order, with their own copies") {
    pageAnswer = "dropped";
    CZyvVariant result(7);
    std::vector<HRESULT> answers;
    RunOnOtherThread([&] {
        CZyvVariant text(L"secret"), yes(true);
        // The flag is 1, not VARIANT_TRUE, which is -1: another nonzero value also asks for a
        // queued call.
        answers.push_back(CallJS(top, L"first", 1, {&text}, &result));
        // Changing the string after the call, and destroying it when the lambda ends, must not
        // alter the queued "secret".
        text.bstrVal[0] = L'X';
        answers.push_back(Navigate(top, L"https://example.test/\u00E9"));
        // The callback takes its place in the same queue, between the calls made before and after
        // it.
        answers.push_back(HostOf(top)->RunOnPluginThread(
            [](void* calls) { static_cast<Lines*>(calls)->push_back("callback"); }, &pageCalls));
        answers.push_back(top->ShowBrowserBar(nullptr, &yes, nullptr));
        answers.push_back(HostOf(top)->ShowToolbar(VARIANT_FALSE));
    });
    CHECK(answers == std::vector<HRESULT>(5, S_OK));
    // Nothing has run yet, though all five calls have answered S_OK. The queue runs within
    // TakePageCalls below.
    CHECK(pageCalls == Lines{});
    CHECK(TakePageCalls() == Lines{R"(top.first("secret"))",
                                   R"(top.Navigate("https://example.test/é", false))", "callback",
                                   "tab.ShowToolbar(true)", "tab.OnShowToolbar(false)"});
    CHECK(TakePageCalls() == Lines{});
    // A queued call leaves the caller's result alone, so it still holds 7 and the page's answer is
    // lost.
    CHECK(Describe(&result) == "7");
}

TEST_CASE_FIXTURE(OpenTab, "a synchronous CallJS from another thread fails before it reaches the browser") {
    HRESULT answer = S_OK;
    RunOnOtherThread([&] { answer = CallJS(top, L"f", VARIANT_FALSE); });
    CHECK(FAILED(answer));
    CHECK(TakePageCalls() == Lines{});
}

TEST_CASE_FIXTURE(OpenTab, "a queued call goes to the page that it was meant for, never to the next one") {
    CZyvVariant password(L"secret");
    CHECK(CallJS(top, L"fill", VARIANT_TRUE, {&password}) == S_OK);
    // The same tab and frame id get a new page object while the call is still waiting. The call
    // must keep the old one, or the password would be filled into the wrong page.
    CHECK(Call("addFrame", {"tab", "top", true, "elsewhere", "loading", Page("next")}) == kDone);
    CHECK(TakePageCalls() == Lines{R"(top.fill("secret"))"});
}

TEST_CASE_FIXTURE(OpenTab, "only the exact target _blank asks for a new window") {
    const Frame inner = AddInnerFrame("inner");
    CZyvVariant url(L"url"), blank(L"_blank"), capitals(L"_BLANK"), number(1);
    VARIANT nullText = Raw(VT_BSTR);
    // Other capitals, a number and a null string all count as no special target: the frame still
    // navigates, with false for a new window.
    for (VARIANT* target : std::initializer_list<VARIANT*>{&capitals, &number, &nullText})
        CHECK(Navigate(inner, L"url", target) == S_OK);
    CHECK(TakePageCalls() == Lines(3, R"(inner.Navigate("url", false))"));

    CHECK(Navigate(inner, L"url", &blank) == S_OK);
    CHECK(inner->Navigate2(&url, nullptr, &blank, nullptr, nullptr) == S_OK);
    // The URL has to be text: a number or a missing URL is refused, and neither adds a page call.
    CHECK(inner->Navigate2(&number, nullptr, nullptr, nullptr, nullptr) == E_INVALIDARG);
    CHECK(inner->Navigate2(nullptr, nullptr, nullptr, nullptr, nullptr) == E_INVALIDARG);
    CHECK(TakePageCalls() == Lines(2, R"(inner.Navigate("url", true))"));
}

TEST_CASE_FIXTURE(OpenTab, "ShowBrowserBar reads 16 bits of its flag, whatever the type") {
    // On a little-endian machine the flag's 16 bits are the low half of the value, so 1 reads as
    // true and 0x10000 as false.
    VARIANT one = Raw(VT_I4, 1), highBitsOnly = Raw(VT_I4, 0x10000);
    CHECK(top->ShowBrowserBar(nullptr, &one, nullptr) == S_OK);
    CHECK(top->ShowBrowserBar(nullptr, &highBitsOnly, nullptr) == S_OK);
    CHECK(top->ShowBrowserBar(nullptr, nullptr, nullptr) == E_POINTER);
    CHECK(TakePageCalls() == Lines{"tab.ShowToolbar(true)", "tab.ShowToolbar(false)"});
}

TEST_CASE_FIXTURE(OpenTab, "a frame without a page object cannot call script, but can drop its fields") {
    // Adding the frame again with Undefined takes away its page object, and the message after it
    // gives the frame fields to drop.
    CHECK(Call("addFrame", {"tab", "top", true, "url", "loading", Undefined{}}) == kDone);
    CHECK(Call("onMessage", {"tab", "top", "AutoFill", FieldsJson(1)}) == kDone);
    CHECK(CallJS(top, L"f", VARIANT_FALSE) == E_FAIL);
    // The name is matched by case: with a small r this is an ordinary script call, which fails and
    // leaves the fields in place.
    CHECK(CallJS(top, L"resetInputElements", VARIANT_TRUE) == E_FAIL);
    CHECK(Navigate(top, L"url") == E_FAIL);
    CHECK(ElementsOf(top));

    // This name is handled without the page. Although the call asks to be queued, the fields are
    // gone before TakePageCalls runs the queue.
    CHECK(CallJS(top, L"ResetInputElements", VARIANT_TRUE) == S_OK);
    CHECK_FALSE(ElementsOf(top));
    CHECK(TakePageCalls() == Lines{});
}

#include "zyv-lib/windows/SafeRegKey.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/private-registry.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

using namespace std::literals;

namespace {

constexpr wchar_t kKey[] = L"Software\\Sample";

struct OpenKey {
    OpenKey() {
        registry.SetString(kKey, L"text", L"a");
        REQUIRE(key.Open(HKEY_CURRENT_USER, kKey, error));
    }

    CPrivateRegistry registry;
    CSafeRegKey key;
    CZyvString error = L"stale";
};

} // namespace

TEST_CASE_FIXTURE(OpenKey, "a string is read whole at any length, with or without its terminator") {
    for (const size_t length : {0, 1, 259, 260, 261, 5000}) {
        for (const size_t extraBytes : {0, 1, 2, 3}) {
            CAPTURE(length);
            CAPTURE(extraBytes);
            const std::wstring text = length ? std::wstring(length - 1, L'\x416') + L'z' : L"";
            const std::wstring stored = text + L"\0?"s;
            registry.SetBytes(kKey, L"text", REG_BINARY, stored.data(), length * 2 + extraBytes);

            CZyvString value = L"old";
            REQUIRE(key.ReadString(value, L"text", error));
            CHECK(value.View() == text);
        }
    }
}

TEST_CASE_FIXTURE(OpenKey, "only a four-byte REG_DWORD is read as a number") {
    registry.SetDword(kKey, L"number", 0xFEDCBA98);
    registry.SetBytes(kKey, L"short", REG_DWORD, "ab", 2);
    registry.SetBytes(kKey, L"long", REG_DWORD, "abcdefgh", 8);

    DWORD value = 0;
    REQUIRE(key.ReadDword(value, L"number", error));
    for (const wchar_t* name : {L"short", L"long", L"missing", L"text"})
        CHECK_FALSE(key.ReadDword(value, name, error));
    CHECK(value == 0xFEDCBA98);
    CHECK(error == L"Cannot read registry value 'text' in 'HKEY_CURRENT_USER\\Software\\Sample'");
}

TEST_CASE_FIXTURE(OpenKey, "a failed open says why and keeps the earlier key") {
    CHECK_FALSE(key.Open(HKEY_CURRENT_USER, L"No\\100%s", error));
    CHECK(error == L"Cannot open registry key 'No\\100%s' in 'HKEY_CURRENT_USER': " + ZyvGetErrorText(2));

    CZyvString value;
    CHECK(key.ReadString(value, L"text", error));
    CHECK(value == L"a");
}

TEST_CASE("a key that is not open reads nothing") {
    const CAssertRecorder asserts;
    CSafeRegKey key;
    CZyvString error;
    CHECK_FALSE(key.Open(nullptr, kKey, error));
    CHECK_FALSE(key.Open(HKEY_CURRENT_CONFIG, L"Software", error));
    REQUIRE(asserts.All().size() == 2);
    CHECK((asserts.All()[0].bFatal && asserts.All()[0].message == kKey));
    CHECK((asserts.All()[1].bFatal && asserts.All()[1].message.empty()));

    CZyvString value;
    CHECK_FALSE(key.ReadString(value, L"text", error));
    CHECK(error == L"Cannot get registry value 'text' in '': parent was not created");
}

TEST_CASE("the one-call readers leave the caller's default when there is no value") {
    const CPrivateRegistry user(HKEY_CURRENT_USER);
    const CPrivateRegistry machine(HKEY_LOCAL_MACHINE);
    machine.SetString(kKey, L"", L"stored");
    machine.SetDword(kKey, L"number", 7);

    CZyvString text = L"default";
    DWORD number = 99;
    ZyvRegReadString(text, HKEY_CURRENT_USER, kKey, L"");
    ZyvRegReadString(text, HKEY_LOCAL_MACHINE, kKey, L"missing");
    ZyvRegReadDword(number, HKEY_CURRENT_USER, kKey, L"number");
    CHECK(text == L"default");
    CHECK(number == 99);

    ZyvRegReadString(text, HKEY_LOCAL_MACHINE, kKey, nullptr);
    ZyvRegReadDword(number, HKEY_LOCAL_MACHINE, kKey, L"number");
    CHECK(text == L"stored");
    CHECK(number == 7);
}

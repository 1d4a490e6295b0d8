#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <windows.h>

#include <doctest/doctest.h>

TEST_CASE("an error text is the system's message on one line, followed by the code") {
    SetLastError(ERROR_FILE_NOT_FOUND);
    const CZyvString text = ZyvGetLastErrorText();
    CHECK(text.View().ends_with(L"(error 2)"));
    CHECK(text != L"Error(error 2)");
    CHECK(text.FindOneOf(L"\r\n") == -1);

    CHECK(ZyvGetErrorText(0).View().ends_with(L"(error 0)"));
    CHECK(ZyvGetErrorText(54321) == L"Error(error 54321)");
    CHECK(ZyvGetErrorText(0xA00BCDEF) == L"Error(error 0xA00BCDEF)");
}

TEST_CASE("codes are sorted into failure kinds") {
    const std::pair<int, int> cases[] = {{21, 3},   {53, 3},   {55, 3}, {64, 3},
                                         {121, 3},  {1231, 3}, {5, 6},  {1307, 6},
                                         {1314, 6}, {112, 8},  {2, 5},  {E_ACCESSDENIED, 5}};
    for (const auto& [code, expected] : cases) {
        int kind = 0;
        CHECK(ZyvGetErrorTextAndKind(code, kind) == ZyvGetErrorText(code));
        CHECK(kind == expected);
    }
}

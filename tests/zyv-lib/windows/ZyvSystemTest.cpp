#include "zyv-lib/windows/ZyvSystem.h"

#include "tests/support/private-registry.h"

#include <doctest/doctest.h>

#include <array>

namespace {

using Version = std::array<int, 3>;

std::pair<bool, Version> Ask(bool (*query)(int*, int*, int*)) {
    Version version{-1, -1, -1};
    const bool bFound = query(&version[0], &version[1], &version[2]);
    return {bFound, version};
}

} // namespace

TEST_CASE("Internet Explorer's version comes from the registry, or for an odd text from shdocvw.dll") {
    const auto fromDll = Ask(ZyvGetShdocvwVersion);
    REQUIRE(fromDll.first);
    CHECK(fromDll.second[0] >= 6);

    const CPrivateRegistry registry(HKEY_LOCAL_MACHINE);
    CHECK(Ask(ZyvGetIeVersion) == std::pair(false, Version{}));

    const std::pair<const wchar_t*, std::pair<bool, Version>> cases[] = {
        {L"", {false, {}}},
        {L"9.11", fromDll},
        {L"0.1.2.3", fromDll},
        {L"8.1.7601.17514", {true, {8, 1, 7601}}}};
    for (const auto& [text, expected] : cases) {
        registry.SetString(L"Software\\Microsoft\\Internet Explorer", L"Version", text);
        CHECK(Ask(ZyvGetIeVersion) == expected);
    }
    CHECK(ZyvGetIeVersion(nullptr, nullptr, nullptr));
}

TEST_CASE("the system tells its generation and its language abbreviations") {
    CHECK(ZyvIsVistaOrLater());
    CHECK((ZyvGetLangAbbrev(0x0407) == L"DEU"));
    CHECK(ZyvGetLangAbbrev(0x7777).IsEmpty());
}

#include "error-report/ui/KvPathElision.h"

#include <doctest/doctest.h>

#include <string>

namespace {

// Every character one unit wide.
int CountCharacters(std::wstring_view text) {
    return static_cast<int>(text.size());
}

} // namespace

TEST_CASE("a path too wide loses the end of its folder and keeps its file name") {
    const struct {
        const wchar_t* path;
        int width;
        const wchar_t* shown;
    } cases[] = {
        {L"C:\\Temp\\_k.zip", 14, L"C:\\Temp\\_k.zip"},
        {L"C:\\Documents and Settings\\x\\_k.zip", 20, L"C:\\Documen...\\_k.zip"},
        {L"C:\\Documents and Settings\\x\\_k.zip", 19, L"C:\\Docume...\\_k.zip"},
        {L"C:\\a\\_kvcrash.zip", 15, L"...\\_kvcrash.zip"},
        {L"C:\\a\\_kvcrash.zip", 4, L"...\\_kvcrash.zip"},
        {L"_kvcrash-20261229.zip", 4, L"_kvcrash-20261229.zip"},
    };
    for (const auto& c : cases) {
        INFO(std::wstring(c.path), c.width);
        CHECK(KvElidePath(c.path, c.width, CountCharacters) == c.shown);
    }
}

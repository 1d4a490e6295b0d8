#include "zyv-lib/portable/io/zyv-path.h"

#include "tests/support/temp-folder.h"

#include <doctest/doctest.h>

TEST_CASE("only absolute paths have a long form") {
    const struct {
        const wchar_t* path;
        const wchar_t* longPath;
    } cases[] = {
        {LR"(C:\a)", LR"(\\?\C:\a)"},
        {LR"(\\server\share\x)", LR"(\\?\UNC\server\share\x)"},
        {LR"(\\?\C:\a)", LR"(\\?\C:\a)"},
    };
    int kind = 0;
    CZyvString error;
    CZyvString longPath;
    for (const auto& row : cases) {
        CHECK(ZyvToLongPath(row.path, longPath, kind, error));
        CHECK(longPath == row.longPath);
    }
    CHECK_FALSE(ZyvToLongPath(LR"(a\%s)", longPath, kind, error));
    CHECK(error == LR"(not absolute file path: a\%s)");
    CHECK(kind == 5);
}

TEST_CASE("joined paths have one backslash between their parts and none at the end") {
    const wchar_t* const cases[][3] = {
        {LR"(C:\a)", L"b", LR"(C:\a\b)"},     {LR"(C:\a\)", L"b", LR"(C:\a\b)"},
        {LR"(C:\a)", LR"(\b)", LR"(C:\a\b)"}, {LR"(C:\a\)", LR"(\b\)", LR"(C:\a\b)"},
        {LR"(C:\a)", L"", LR"(C:\a)"},        {L"", L"b", L"b"},
    };
    for (const auto& [folder, name, joined] : cases)
        CHECK(ZyvJoinPath(folder, name) == joined);
}

TEST_CASE("paths are split at their last backslash and dot") {
    CHECK(ZyvGetParentFolder(LR"(C:\a\b.tar.gz)") == LR"(C:\a)");
    CHECK(ZyvGetFileName(LR"(C:\a\b.tar.gz)") == L"b.tar.gz");
    CHECK(ZyvStripExtension(L"b.tar.gz") == L"b.tar");
    CHECK(ZyvGetParentFolder(L"b").IsEmpty());
    CHECK(ZyvGetFileName(L"b") == L"b");
    CHECK(ZyvStripExtension(L"b") == L"b");

    CZyvString path = LR"(a\/)";
    ZyvRemoveTrailingSlash(path);
    CHECK(path == LR"(a\)");
    ZyvRemoveTrailingSlash(path);
    CHECK(path == L"a");
}

TEST_CASE("the executable's path and folder are those of the running program") {
    CHECK(ZyvGetExePath() == ZyvGetExeFolder() + LR"(\foundation-tests.exe)");
    CHECK(std::filesystem::is_regular_file(ZyvGetExePath().GetString()));
}

TEST_CASE("short names are expanded where the file exists") {
    const CTempFolder folder;
    const std::wstring path = folder.Write(L"a long name.text", "");
    wchar_t shortPath[MAX_PATH] = {};
    GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
    REQUIRE(shortPath != path);

    CZyvString longPath;
    ZyvGetLongPathName(shortPath, longPath);
    CHECK(longPath.View() == path);
    ZyvGetLongPathName(LR"(C:\MISSIN~1)", longPath);
    CHECK(longPath == LR"(C:\MISSIN~1)");
}

TEST_CASE("a temporary file is created under a new name in the temporary folder") {
    int kind = 0;
    CZyvString error, folder, first, second;
    REQUIRE(ZyvGetTempFolder(folder, kind, error));
    REQUIRE(ZyvGetTempFileName(nullptr, first, kind, error));
    REQUIRE(ZyvGetTempFileName(L"abcdef", second, kind, error));
    CHECK(folder.View() == (std::filesystem::temp_directory_path() / "file").parent_path().native());
    CHECK(first.View().starts_with((folder + LR"(\mwt)").View()));
    CHECK(second.View().starts_with((folder + LR"(\abc)").View()));
    CHECK(DeleteFileW(first));
    CHECK(DeleteFileW(second));
}

TEST_CASE("absolute paths and local file paths follow different rules") {
    const struct {
        const char* text;
        bool absolute;
        bool local;
    } cases[] = {
        {"", false, false},        {"\\", false, false},      {"\\a", false, false},
        {"C:", true, false},       {"c:a", true, false},      {"C:\\a", true, true},
        {"z:/", true, true},       {"1:\\a", false, true},    {"\\\\", true, true},
        {"//host/a", false, true}, {"\\\\?\\C:", true, true}, {"http://host", false, false},
    };
    for (const auto& row : cases) {
        INFO(std::string(row.text));
        CHECK(ZyvIsAbsolutePath(CZyvString(row.text)) == row.absolute);
        CHECK(ZyvIsLocalFilePath(CZyvString(row.text)) == row.local);
    }
    CHECK_FALSE(ZyvIsAbsolutePath(nullptr));
}

TEST_CASE("a folder exists as a path but not as a file") {
    const CTempFolder folder;
    const std::wstring file = folder.Write(L"file", "");
    CHECK((ZyvFileExists(file.c_str()) && ZyvPathExists(file.c_str())));
    CHECK(ZyvPathExists(folder.Path().c_str()));
    CHECK_FALSE(ZyvFileExists(folder.Path().c_str()));
    CHECK_FALSE(ZyvPathExists(folder.PathOf(L"missing").c_str()));
    CHECK_FALSE(ZyvFileExists(folder.PathOf(L"missing").c_str()));
}

TEST_CASE("a UNC path begins with exactly two backslashes") {
    for (const wchar_t* path : {L"\\\\server\\share", L"\\\\", L"\\\\?\\C:\\a"})
        CHECK(ZyvIsUncPath(path));
    for (const wchar_t* path : {L"", L"\\", L"\\a", L"\\\\\\a", L"\\\\=a", L"//server/share", L"C:\\a"})
        CHECK_FALSE(ZyvIsUncPath(path));
}

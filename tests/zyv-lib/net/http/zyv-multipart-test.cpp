#include "zyv-lib/net/http/zyv-multipart.h"

#include "tests/support/temp-folder.h"

#include <doctest/doctest.h>

using namespace std::string_literals;

TEST_CASE("a multipart body has exactly these bytes") {
    const CTempFolder folder;
    const std::string bytes = "\0\r\n\xff"s + std::string(70000, 'z');
    const std::wstring included = folder.Write(L"dump.zip", bytes);
    int code = 0;
    CZyvString error;
    CZyvFileHandle file;
    REQUIRE(ZyvOpenFileForWrite(folder.PathOf(L"body").c_str(), file, false, code, error));

    CHECK(ZyvMultipartWriteText(file, "B", "text/plain", "form-data; name=\"n\"", "7-7", code, error));
    CHECK(ZyvMultipartWriteText(file, "B", "text/plain", "", "x", code, error));
    CHECK(ZyvMultipartWriteFile(file, "B", "a/b", "form-data", included.c_str(), code, error));
    CHECK(ZyvMultipartWriteEnd(file, "B", code, error));
    file.Close();

    const std::string expected = "--B\r\ncontent-disposition: form-data; name=\"n\"\r\n"
                                 "Content-Type: text/plain\r\n\r\n7-7\r\n"
                                 "--B\r\nContent-Type: text/plain\r\n\r\nx\r\n"
                                 "--B\r\ncontent-disposition: form-data\r\nContent-Type: a/b\r\n"
                                 "Content-Transfer-Encoding: binary\r\n\r\n" +
                                 bytes + "\r\n--B--\r\n";
    CHECK((folder.Read(L"body") == expected));
}

TEST_CASE("a part whose file is missing fails") {
    const CTempFolder folder;
    int code = 0;
    CZyvString error;
    CZyvFileHandle file;
    REQUIRE(ZyvOpenFileForWrite(folder.PathOf(L"body").c_str(), file, false, code, error));
    CHECK_FALSE(ZyvMultipartWriteFile(file, "B", "a/b", "", folder.PathOf(L"missing").c_str(), code, error));
    CHECK(code == 5);
}

TEST_CASE("every boundary is new, and a GUID in its registry form") {
    CZyvStringA first;
    CZyvStringA second;
    REQUIRE(ZyvMultipartMakeBoundary(first));
    REQUIRE(ZyvMultipartMakeBoundary(second));
    CHECK(first != second);

    // As in {0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}.
    const std::string_view text = first.View();
    REQUIRE(text.size() == 38);
    for (size_t index = 0; index < text.size(); ++index) {
        const char expected = index == 0                                                ? '{'
                              : index == 37                                             ? '}'
                              : index == 9 || index == 14 || index == 19 || index == 24 ? '-'
                                                                                        : 'x';
        INFO(first.GetString(), " at ", index);
        if (expected != 'x')
            CHECK(text[index] == expected);
        else
            CHECK(std::string_view("0123456789ABCDEF").find(text[index]) != std::string_view::npos);
    }
}

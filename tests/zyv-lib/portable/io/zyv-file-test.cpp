#include "zyv-lib/portable/io/zyv-file.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/temp-folder.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <doctest/doctest.h>

using namespace std::literals;

namespace {

struct FileFixture {
    CTempFolder folder;
    // The name would derail a formatter that took it for a format.
    CZyvString path{folder.PathOf(L"f %s%n.txt")};
    CZyvFileHandle file;
    int kind = 0;
    CZyvString error;

    void Put(std::string_view bytes) const { WriteWholeFile(path.GetString(), bytes); }
    std::string Content() const { return ReadWholeFile(path.GetString()); }
};

} // namespace

TEST_CASE_FIXTURE(FileFixture, "a file opened with slashes is read, rewound and sized under that name") {
    Put("0123456789");
    path.Replace(L'\\', L'/');
    REQUIRE(ZyvOpenFileForRead(path, file, kind, error));
    CHECK(file.GetPath() == path);

    char bytes[16];
    DWORD count = 0;
    const auto read = [&] {
        REQUIRE(file.Read(bytes, sizeof bytes, count, kind, error));
        return std::string(bytes, count);
    };
    CHECK(file.SetPosition(7, kind, error));
    CHECK(read() == "789");
    CHECK(read() == "");
    CHECK(file.Rewind(kind, error));
    CHECK(read() == "0123456789");
    int64_t size = 0;
    CHECK(file.GetSize(size, kind, error));
    CHECK(size == 10);
}

TEST_CASE_FIXTURE(FileFixture, "writing appends or truncates, and reopening closes the file first") {
    Put("old");
    REQUIRE(ZyvOpenFileForWrite(path, file, true, kind, error));
    CHECK(file.WriteString("er", kind, error));
    REQUIRE(ZyvOpenFileForWrite(path, file, true, kind, error));
    CHECK(file.CloseChecked(kind, error));
    CHECK(file.CloseChecked(kind, error));
    CHECK(Content() == "older");

    CHECK(ZyvWriteFileText(path, CZyvStringA("a\0\n"sv), kind, error));
    CHECK(Content() == "a\0\n"s);
}

TEST_CASE_FIXTURE(FileFixture, "a file being written admits a reader only when it is shared") {
    CZyvFileHandle reader;
    REQUIRE(ZyvOpenFileForWrite(path, file, false, kind, error));
    CHECK_FALSE(ZyvOpenFileForReadShared(path, FILE_SHARE_WRITE, reader, kind, error));
    REQUIRE(ZyvOpenFileForWriteShared(path, file, false, FILE_SHARE_READ, kind, error));
    CHECK(ZyvOpenFileForReadShared(path, FILE_SHARE_WRITE, reader, kind, error));
}

TEST_CASE_FIXTURE(FileFixture, "file failures name the step, the path and the system's reason") {
    const CZyvString missing = L"cannot open file '" + path + L"' for read: " + ZyvGetErrorText(2);
    CZyvStringA text;
    CHECK_FALSE(ZyvReadFileText(path, 10, text, kind, error));
    CHECK(error == L"cannot open file to read: " + missing);
    CHECK(kind == 5);

    REQUIRE(ZyvOpenFileForWrite(path, file, false, kind, error));
    char byte = 0;
    DWORD count = 1;
    CHECK_FALSE(file.Read(&byte, 1, count, kind, error));
    CHECK(error == L"reading file " + path + L": " + ZyvGetErrorText(5));
    CHECK(kind == 6);
    CHECK(count == 0);
    CHECK_FALSE(file.SetPosition(-1, kind, error));
    CHECK(error == L"Cannot set position of " + path + L": " + ZyvGetErrorText(ERROR_NEGATIVE_SEEK));

    CHECK_FALSE(ZyvOpenFileForRead(L"relative", file, kind, error));
    CHECK_FALSE(file.IsOpen());
    const CZyvString homeless(folder.PathOf(LR"(no\file)"));
    CHECK_FALSE(ZyvWriteFileText(homeless, "x", kind, error));
    CHECK(error == L"Cannot create local file " + homeless + L": " + ZyvGetErrorText(3));
}

TEST_CASE_FIXTURE(FileFixture, "a position and a size of 0xFFFFFFFF are no failure") {
    REQUIRE(ZyvOpenFileForWrite(path, file, false, kind, error));
    REQUIRE(file.SetPosition(0xFFFFFFFF, kind, error));
    REQUIRE(SetEndOfFile(file.GetHandle()));
    REQUIRE(ZyvOpenFileForWrite(path, file, true, kind, error));
    int64_t size = 0;
    CHECK(file.GetSize(size, kind, error));
    CHECK(size == 0xFFFFFFFF);

    file.Close();
    CZyvStringA bytes;
    CHECK_FALSE(ZyvReadWholeFile(path, bytes, kind, error));
}

TEST_CASE_FIXTURE(FileFixture, "copying appends every byte of the source") {
    std::string source;
    for (int number = 0; number < 20000; ++number)
        source += std::to_string(number);
    const CZyvString sourcePath(folder.Write(L"source", source));
    REQUIRE(ZyvOpenFileForWrite(path, file, false, kind, error));
    CHECK(file.WriteString("head", kind, error));
    CHECK(ZyvCopyFile(file, sourcePath, kind, error));
    CHECK(ZyvCopyFile(file, folder.Write(L"empty", "").c_str(), kind, error));

    REQUIRE(ZyvOpenFileForRead(path, file, kind, error));
    CHECK_FALSE(ZyvCopyFile(file, sourcePath, kind, error));
    CHECK(error == L"cannot write file: Cannot create local file " + path + L": " + ZyvGetErrorText(5));
    CHECK(Content() == "head" + source);
}

TEST_CASE_FIXTURE(FileFixture, "a file is read whole, or up to a maximum") {
    Put("a\0cdef"sv);
    CZyvStringA text;
    CHECK(ZyvReadFileText(path, 4, text, kind, error));
    CHECK(text.View() == "a\0cd"sv);
    CHECK(ZyvReadFileText(path, 100, text, kind, error));
    CHECK(text.View() == "a\0cdef"sv);
    text.Empty();
    CHECK(ZyvReadWholeFile(path, text, kind, error));
    CHECK(text.View() == "a\0cdef"sv);
    Put("");
    CHECK(ZyvReadWholeFile(path, text, kind, error));
    CHECK(text.IsEmpty());
}

TEST_CASE_FIXTURE(FileFixture, "deleting overcomes the read-only attribute and reports a missing file") {
    CAssertRecorder asserts;
    Put("x");
    REQUIRE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
    CHECK(ZyvDeleteFile(path, kind, error));
    CHECK_FALSE(ZyvDeleteFile(path, kind, error));
    CHECK(error == ZyvGetErrorText(2));
    CHECK(asserts.IsEmpty());

    path.Replace(L'\\', L'/');
    ZyvDeleteFileQuiet(path);
    CHECK(asserts.Take() == "zyv-file:173 fatal");
}

#include "zyv-lib/portable/io/zyv-file-stream.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/temp-folder.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <doctest/doctest.h>

#include <cerrno>

namespace {

struct FileStreamFixture {
    CTempFolder folder;
    CZyvString path{folder.Write(L"%s%n", "0123456789")};
    CZyvFile file;
    CZyvString error;

    std::string Read(uint32_t count) {
        std::string bytes(count, '\0');
        return file.Read(bytes.data(), count, count, error) ? bytes.substr(0, count) : "failed";
    }
};

} // namespace

TEST_CASE_FIXTURE(FileStreamFixture, "after a read has reached the end, a file stream must be reopened") {
    REQUIRE(file.OpenForRead(path, error));
    CHECK(file.GetSize() == 10);
    CHECK(Read(4) == "0123");
    CHECK(Read(4) == "4567");
    CHECK(file.GetPosition() == 8);
    CHECK_FALSE(file.IsEof());
    CHECK(Read(4) == "89");
    CHECK(file.IsEof());
    CHECK(Read(4) == "failed");
    CHECK(error == L"Premature end of file");
    CHECK_FALSE(file.Seek(0, ZyvSeekOrigin::Start, error));

    CHECK(file.Close(error));
    REQUIRE(file.OpenForRead(path, error));
    CHECK(file.Seek(-3, ZyvSeekOrigin::End, error));
    CHECK(Read(2) == "78");
}

TEST_CASE_FIXTURE(FileStreamFixture, "reads and writes may alternate, and the size counts buffered bytes") {
    REQUIRE(file.Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0, L"r+b", 0, error));
    CHECK(Read(2) == "01");
    CHECK(file.Write("ab", 2, error));
    CHECK(Read(2) == "45");
    CHECK(file.Write("cdefgh", 6, error));
    CHECK(file.GetSize() == 12);
    CHECK(file.Close(error));
    CHECK(folder.Read(L"%s%n") == "01ab45cdefgh");
}

TEST_CASE_FIXTURE(FileStreamFixture, "a file stream's size may be 0xFFFFFFFF") {
    const HANDLE handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFilePointerEx(handle, LARGE_INTEGER{.QuadPart = 0xFFFFFFFF}, nullptr, FILE_BEGIN);
    SetEndOfFile(handle);
    CloseHandle(handle);

    REQUIRE(file.OpenForRead(path, error));
    CHECK(file.GetSize() == 0xFFFFFFFF);
    CHECK(file.Seek(0, ZyvSeekOrigin::End, error));
    CHECK(file.GetPosition() == 0xFFFFFFFF);
}

TEST_CASE_FIXTURE(FileStreamFixture, "a file stream's failures carry the path and both error numbers") {
    CHECK_FALSE(file.OpenForRead(path + L"-missing", error));
    CHECK(error == L"Can not open file '" + path + L"-missing'\nReason: " + ZyvGetErrorText(2));
    CHECK(file.GetWindowsError() == 2);
    CHECK(file.GetErrno() == 2);

    REQUIRE(file.OpenForRead(path, error));
    CHECK(file.GetErrno() == 0);
    CHECK_FALSE(file.Write("x", 1, error));
    CHECK(error == L"Can not write file '" + path + L"'\nReason: " + file.GetErrorText());

    CZyvFile writer;
    CHECK_FALSE(writer.Open(path, GENERIC_WRITE, 0, OPEN_EXISTING, 0, L"wb", 0, error));
    CHECK(writer.GetWindowsError() == 32);
    CHECK(writer.GetErrno() == 13);
}

TEST_CASE_FIXTURE(FileStreamFixture, "a file stream's Windows errors give the runtime's error numbers") {
    const struct {
        const char* what;
        CZyvString path;
        DWORD creation;
        DWORD windowsError;
        int runtimeError;
    } cases[] = {
        {"a missing folder", folder.PathOf(L"missing\\file").c_str(), OPEN_EXISTING, ERROR_PATH_NOT_FOUND,
         ENOENT},
        {"a folder", folder.Path().c_str(), OPEN_EXISTING, ERROR_ACCESS_DENIED, EACCES},
        {"a new file that exists", path, CREATE_NEW, ERROR_FILE_EXISTS, EIO},
    };
    for (const auto& row : cases) {
        INFO(row.what);
        CHECK_FALSE(file.Open(row.path, GENERIC_READ, 0, row.creation, 0, L"rb", 0, error));
        CHECK(file.GetWindowsError() == row.windowsError);
        CHECK(file.GetErrno() == row.runtimeError);
    }
}

TEST_CASE_FIXTURE(FileStreamFixture,
                  "using a closed file stream or opening an open one is a programming error") {
    CAssertRecorder asserts;
    CHECK(file.Close(error));
    CHECK(Read(1) == "failed");
    CHECK(error == L"File is not open");
    CHECK(file.GetErrno() == 9);
    CHECK(file.GetSize() == -1);
    CHECK(asserts.Take() == "zyv-file:4752 fatal, zyv-file:4752 fatal");

    REQUIRE(file.OpenForRead(path, error));
    CHECK_FALSE(file.OpenForRead(L"other", error));
    CHECK(error == L"Opening file on description that is already open");
    CHECK(asserts.Take() == "zyv-file:4766 fatal");
    CHECK(file.GetName() == path);
    CHECK(Read(1) == "0");
}

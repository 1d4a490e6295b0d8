// Failures of the zip writer. archives-test.py has an outside reader check what it writes.
#include <doctest/doctest.h>

#include "error-report/zip/ZyvZip.h"
#include "error-report/zip/ZyvZipWriter.h"
#include "tests/support/temp-folder.h"

namespace {

CZyvHandle CreateAt(const std::wstring& path, int64_t position) {
    CZyvHandle file(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    LARGE_INTEGER distance;
    distance.QuadPart = position;
    REQUIRE(SetFilePointerEx(file.Get(), distance, nullptr, FILE_BEGIN));
    return file;
}

} // namespace

TEST_CASE("a refused entry leaves the archive usable") {
    const CTempFolder folder;
    const std::wstring missing = folder.PathOf(L"missing\\file");
    CHECK(ZyvZipCreateFile(missing.c_str()) == nullptr);
    CHECK(ZyvZipAddMemory(nullptr, L"a", "x", 1) == kZyvZipBadArguments);

    const HZyvZip zip = ZyvZipCreateFile(folder.PathOf(L"a.zip").c_str());
    CHECK(ZyvZipAddMemory(zip, L"", "x", 1) == kZyvZipBadArguments);
    CHECK(ZyvZipAddMemory(zip, std::wstring(261, L'n').c_str(), "x", 1) == kZyvZipBadArguments);
    CHECK(ZyvZipAddMemory(zip, L"a", "", 0) == kZyvZipBadArguments);
    CHECK(ZyvZipAdd(zip, L"a", INVALID_HANDLE_VALUE, 0, kZyvZipHandle) == kZyvZipBadArguments);
    CHECK(ZyvZipAdd(zip, L"a", "x", 1, 5) == kZyvZipBadArguments);
    CHECK(ZyvZipAddFile(zip, L"a", missing.c_str()) == kZyvZipCannotOpen);

    CHECK(ZyvZipAddMemory(zip, std::wstring(260, L'n').c_str(), "x", 1) == kZyvZipOk);
    CHECK(ZyvZipAddFile(zip, L"empty", L"NUL") == kZyvZipOk);
    CHECK(ZyvZipClose(zip) == kZyvZipOk);
    CHECK(folder.Read(L"a.zip").find(std::string("PK\5\6\0\0\0\0\2\0\2\0", 12)) != std::string::npos);
}

TEST_CASE("a full memory target fails the entry and every later one") {
    CHECK(ZyvZipCreate(nullptr, 0, kZyvZipMemory, nullptr) == nullptr);

    std::string block(100, '\0');
    const HZyvZip zip = ZyvZipCreate(block.data(), block.size(), kZyvZipMemory, nullptr);
    CHECK(ZyvZipAddMemory(zip, L"a.gz", "x", 1) == kZyvZipOk);
    CHECK(ZyvZipAddMemory(zip, L"b.gz", "x", 1) == kZyvZipCannotWrite);
    CHECK(ZyvZipAddMemory(zip, L"c.gz", "x", 1) == kZyvZipFailedEarlier);
    CHECK(ZyvZipClose(zip) == kZyvZipCannotWrite);
}

TEST_CASE("a writer takes entries only between its one creation and its closing") {
    CZyvZipWriter writer;
    CHECK(writer.Add(L"a", "x", 1, kZyvZipMemory) == kZyvZipBadState);
    CHECK(writer.Create(nullptr, 1000, kZyvZipMemory) == kZyvZipOk);
    CHECK(writer.Create(nullptr, 1000, kZyvZipMemory) == kZyvZipBadState);
    CHECK(writer.Close() == kZyvZipOk);
    CHECK(writer.Add(L"a", "x", 1, kZyvZipMemory) == kZyvZipFinished);
}

TEST_CASE("stored data of another size than announced fails on a target that cannot seek") {
    const CZyvHandle device(
        CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    const HZyvZip zip = ZyvZipCreate(device.Get(), 0, kZyvZipHandle, nullptr);
    CHECK(ZyvZipAdd(zip, L"a.gz", device.Get(), 10, kZyvZipHandle) == kZyvZipSizeChanged);
    CHECK(ZyvZipClose(zip) == kZyvZipOk);
}

TEST_CASE("sizes, offsets and counts that the format cannot hold fail instead of wrapping") {
    constexpr int64_t kFourGigabytes = 1LL << 32;
    const CTempFolder folder;

    const CZyvHandle huge = CreateAt(folder.PathOf(L"sparse"), kFourGigabytes + 1);
    REQUIRE(SetEndOfFile(huge.Get()));
    HZyvZip zip = ZyvZipCreate(huge.Get(), 0, kZyvZipHandle, nullptr);
    CHECK(ZyvZipAddMemory(zip, L"a", "x", 1) == kZyvZipCannotWrite);
    CHECK(ZyvZipClose(zip) == kZyvZipCannotWrite);

    zip = ZyvZipCreate(nullptr, 8 << 20, kZyvZipMemory, nullptr);
    CHECK(ZyvZipAdd(zip, L"a", huge.Get(), 0, kZyvZipHandle) == kZyvZipCannotWrite);
    int added = 0;
    while (added <= 0xFFFF && ZyvZipAdd(zip, L"a", nullptr, 0, kZyvZipFolder) == kZyvZipOk)
        ++added;
    CHECK(added == 0xFFFF);
    CHECK(ZyvZipClose(zip) == kZyvZipOk);
}

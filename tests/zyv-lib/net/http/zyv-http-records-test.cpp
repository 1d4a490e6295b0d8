// The records of an exchange, and the fetches that need no network.
#include "zyv-lib/net/http/zyv-http-fetch.h"

#include "tests/support/temp-folder.h"

#include <doctest/doctest.h>

#include <algorithm>

namespace {

struct AmountRecorder : CZyvProgressCallback {
    bool OnProgress(int, int64_t amount, int&, CZyvString&) override {
        lastAmount = amount;
        return false;
    }
    bool IsStopRequested() override { return false; }
    void Log(int, const CZyvString&) override {}
    bool IsLogLevelOn(int) override { return false; }

    int64_t lastAmount = 0;
};

struct Files {
    std::string NextBlock(CZyvHttpUploadSource& source) {
        int count = -1;
        REQUIRE(source.ReadBlock(count, code, error));
        return std::string(source.GetBlock(), count);
    }

    bool Fetch(const std::wstring& url) {
        CZyvHttpRequest request;
        request.url = url.c_str();
        return ZyvHttpFetchUrl(response, request, "GET", nullptr, code, error);
    }

    CTempFolder folder;
    CZyvHttpResponse response;
    int code = 0;
    CZyvString error;
};

} // namespace

TEST_CASE_FIXTURE(Files, "progress amounts are scaled in 64 bits, and only reported when asked for") {
    AmountRecorder callback;
    const auto report = [&](int64_t amount, bool bReport) {
        return CZyvProgressCallback::Progress(&callback, kZyvProgressSent, amount, bReport, code, error);
    };
    CHECK(report(7, false));
    CHECK(callback.lastAmount == 0);
    CHECK_FALSE(report(7, true));
    CHECK(callback.lastAmount == 7);

    callback.divisor = 100;
    callback.offset = 3;
    callback.multiplier = 50;
    callback.base = 1;
    report(10'000'000'000, true);
    CHECK(callback.lastAmount == 5'000'000'002);
}

TEST_CASE("a body describes where it is") {
    const struct {
        int64_t length;
        bool bComplete;
        const char* memory;
        const wchar_t* path;
        std::string text;
    } cases[] = {
        {0, true, "", L"", "[empty]"},
        {2, true, "ab", L"C:\\f", "complete-in-memory[2]"},
        {5'000'000'000, true, "", L"C:\\f", "complete-in-file[5000000000-C:\\f]"},
        {3, true, "", L"", "? len=3"},
        {0x7FFFFFFFFFFFFFFF, false, "", L"", "not-complete len=[unknown]"},
        {0x7FFFFFFFFFFFFFFE, false, "", L"", "not-complete len=[chunked]"},
    };
    for (const auto& [length, bComplete, memory, path, text] : cases) {
        CZyvHttpBody body;
        body.length = length;
        body.complete = bComplete;
        body.memoryText = memory;
        body.filePath = path;
        CHECK(body.Describe().GetString() == text);
    }
}

TEST_CASE_FIXTURE(Files, "a response deletes its temporary file, and never the caller's") {
    response.body.filePath = folder.Write(L"mine", "x").c_str();
    response.Reset();
    CHECK(folder.Has(L"mine"));

    response.body.filePath = folder.Write(L"reset", "x").c_str();
    response.body.temporaryFile = true;
    response.Reset();
    CHECK_FALSE(folder.Has(L"reset"));
    CHECK(response.body.filePath.IsEmpty());
    {
        CZyvHttpResponse other;
        other.body.filePath = folder.Write(L"destroyed", "x").c_str();
        other.body.temporaryFile = true;
    }
    CHECK_FALSE(folder.Has(L"destroyed"));
}

TEST_CASE_FIXTURE(Files, "an upload source reads its file in blocks, and again from the start") {
    CZyvHttpUploadSource source;
    CHECK_FALSE(source.Open(code, error));
    CHECK(code == 5);
    CHECK(error == "bad file to read");

    source.filePath = folder.Write(L"first", "unused").c_str();
    source.alternatePath = folder.Write(L"second", "abcde").c_str();
    source.blockSize = 3;
    SUBCASE("held open") {}
    SUBCASE("reopened for each block") {
        source.reopenPerBlock = true;
    }
    for (int send = 0; send < 2; ++send) {
        REQUIRE(source.Open(code, error));
        CHECK(source.length == 5);
        CHECK(NextBlock(source) == "abc");
        CHECK(NextBlock(source) == "de");
        CHECK(NextBlock(source) == "");
    }
    REQUIRE(source.Rewind(code, error));
    CHECK(NextBlock(source) == "abc");
}

TEST_CASE_FIXTURE(Files, "a source that reopens lets its file be replaced, and one that is done deletes it") {
    {
        CZyvHttpUploadSource source;
        source.filePath = folder.Write(L"log", "ab").c_str();
        source.reopenPerBlock = source.deleteWhenDone = true;
        REQUIRE(source.Open(code, error));
        CHECK(NextBlock(source) == "ab");
        folder.Write(L"log", "ABCD");
        CHECK(NextBlock(source) == "CD");
    }
    CHECK_FALSE(folder.Has(L"log"));
}

TEST_CASE_FIXTURE(Files, "a file URL gives a complete body in memory") {
    for (const std::string& bytes : {std::string("a\0b", 3), std::string()}) {
        std::wstring path = folder.Write(L"a file#1", bytes);
        std::ranges::replace(path, L'\\', L'/');
        for (const wchar_t* prefix : {L"file:///", L"FILE://"}) {
            response.Reset();
            REQUIRE(Fetch(prefix + path));
            CHECK(response.body.complete);
            CHECK(response.body.memoryText.View() == bytes);
        }
    }
}

TEST_CASE_FIXTURE(Files, "a URL that cannot be fetched is refused as bad input") {
    const struct {
        std::wstring url;
        std::wstring textStart;
    } cases[] = {
        {L"no url", L"cannot crack URL no url"},
        {L"ftp://localhost/", L"bad URL: ftp://localhost/"},
        {L"file:/C:/a", L"Bad File URL: file:/C:/a"},
        {L"file:///" + folder.PathOf(L"missing"), L"reading file://: "},
        {L"http:///a", L"cannot connect to host with empty name"},
    };
    for (const auto& [url, textStart] : cases) {
        CHECK_FALSE(Fetch(url));
        INFO(std::string(CZyvStringA(error).View()));
        CHECK(code == 5);
        CHECK(error.View().starts_with(textStart));
    }
}

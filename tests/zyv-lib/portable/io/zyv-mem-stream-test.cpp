#include "zyv-lib/portable/io/zyv-mem-stream.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

namespace {

struct MemStreamFixture {
    CAssertRecorder asserts;
    CZyvMemStream stream;
    CZyvString error;
    char bytes[16] = {};
    uint32_t count = 0;
};

} // namespace

TEST_CASE_FIXTURE(MemStreamFixture, "a memory stream gives what is left, then fails without a text") {
    stream.SetBlock("abcdef", 6);
    CHECK(stream.Read(nullptr, 2, count, error));
    CHECK(stream.Read(bytes, 10, count, error));
    CHECK(std::string(bytes, count) == "cdef");
    CHECK(stream.IsEof());
    CHECK_FALSE(stream.Read(bytes, 1, count, error));
    CHECK(count == 4);
    CHECK(error.IsEmpty());
}

TEST_CASE_FIXTURE(MemStreamFixture, "seeks count back from the end and never leave the block") {
    const struct {
        int32_t offset;
        ZyvSeekOrigin origin;
        bool succeeds;
        int position;
    } steps[] = {
        {2, ZyvSeekOrigin::End, true, 4},       {-1, ZyvSeekOrigin::Current, true, 3},
        {8, ZyvSeekOrigin::Start, false, 6},    {INT32_MAX, ZyvSeekOrigin::Current, false, 6},
        {-7, ZyvSeekOrigin::Current, false, 0}, {INT32_MIN, ZyvSeekOrigin::End, false, 6},
        {6, ZyvSeekOrigin::Start, true, 6},
    };
    stream.SetBlock("abcdef", 6);
    for (const auto& step : steps) {
        CAPTURE(step.offset);
        CHECK(stream.Seek(step.offset, step.origin, error) == step.succeeds);
        CHECK(stream.GetPosition() == step.position);
    }
}

TEST_CASE_FIXTURE(MemStreamFixture, "what was written to memory can be read back") {
    stream.BeginWriting();
    CHECK(stream.Write("abc", 3, error));
    CHECK(stream.Write("de", 2, error));
    CHECK(stream.GetSize() == 5);
    CHECK(stream.GetPosition() == 5);
    stream.SetBlock(nullptr, 0);
    CHECK(stream.Read(bytes, sizeof bytes, count, error));
    CHECK(std::string(bytes, count) == "abcde");
}

TEST_CASE_FIXTURE(MemStreamFixture, "compare mode accepts only the block's next bytes") {
    stream.BeginComparing("abcd", 4);
    CHECK(stream.Write("ab", 2, error));
    CHECK_FALSE(stream.Write("cx", 2, error));
    CHECK_FALSE(stream.Write("cde", 3, error));
    CHECK(stream.Write("cd", 2, error));
    CHECK(asserts.Take() == "zyv-file:4929, zyv-file:4922");
}

TEST_CASE_FIXTURE(MemStreamFixture, "a memory stream refuses what its mode forbids") {
    CHECK_FALSE(stream.Read(bytes, 1, count, error));
    CHECK(error == L"reading not initialized");
    CHECK_FALSE(stream.Seek(0, ZyvSeekOrigin::Start, error));
    CHECK_FALSE(stream.Write("a", 1, error));
    CHECK(asserts.Take() == "zyv-file:4892, zyv-file:4948, zyv-file:4919 fatal");

    stream.BeginWriting();
    CHECK_FALSE(stream.Read(bytes, 1, count, error));
    CHECK_FALSE(stream.Seek(0, ZyvSeekOrigin::Start, error));
    CHECK(asserts.Take() == "zyv-file:4889 fatal, zyv-file:4945 fatal");
}

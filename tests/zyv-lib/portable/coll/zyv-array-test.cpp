#include "zyv-lib/portable/coll/zyv-array.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

#include <memory>
#include <vector>

TEST_CASE("an array grows by four, then by an eighth, and never by more than 1024") {
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1},       {1, 5},       {31, 35},      {40, 45},
                                                   {8191, 9214}, {8199, 9223}, {20000, 21024}};
    for (const auto& [count, capacity] : cases) {
        CZyvArray<uint8_t> array;
        REQUIRE(array.SetCount(count));
        CHECK(array.Add(7) == count);
        CHECK(array.GetCapacity() == capacity);
    }

    // The step is an eighth of the elements in use, not of the room.
    CZyvArray<uint8_t> shrunk;
    REQUIRE(shrunk.SetCount(800));
    REQUIRE(shrunk.SetCount(40));
    REQUIRE(shrunk.SetCount(801));
    CHECK(shrunk.GetCapacity() == 805);
}

TEST_CASE("an array's grow-by value holds for every later growth") {
    CZyvArray<int> array;
    array.SetCount(1, 100);
    CHECK(array.GetCapacity() == 100);
    array.SetCount(101);
    CHECK(array.GetCapacity() == 200);
    array.SetCount(777);
    CHECK(array.GetCapacity() == 777);
    array.SetCount(0);
    CHECK(array.GetData() == nullptr);
    array.Add(1);
    CHECK(array.GetCapacity() == 100);
}

TEST_CASE("bytes cut off an array do not come back when it grows again") {
    CZyvArray<char> array;
    for (const char c : {'a', 'b', 'c'})
        array.Add(c);
    array.SetCount(1);
    array.SetCount(3);
    CHECK(std::vector(array.begin(), array.end()) == std::vector<char>{'a', 0, 0});
}

TEST_CASE("an array releases each element once, also one added from the array itself") {
    const auto object = std::make_shared<int>();
    {
        CZyvArray<std::shared_ptr<int>> array;
        array.Add(object);
        for (int i = 1; i < 50; ++i)
            array.Add(array[0]);
        CHECK(object.use_count() == 51);

        array.SetCount(10);
        const CZyvArray moved = std::move(array);
        CHECK(object.use_count() == 11);
        CHECK(moved[9] == object);
    }
    CHECK(object.use_count() == 1);
}

TEST_CASE("a bad index and exhausted memory leave an array as it was") {
    CAssertRecorder asserts;
    CZyvArray<int> array;
    array.SetCount(1, INT32_MAX);
    CHECK(array.Add(5) == array.kNoIndex);
    CHECK(asserts.Take() == "zyv-coll:740");

    array.SetCount(0, 0);
    array.Add(5);
    CHECK_FALSE(array.SetCount(0x40000001));
    array[1] = 9;
    CHECK(array[1] == 0);
    CHECK(asserts.Take() == "zyv-coll:768, zyv-coll:768");
    CHECK(std::vector(array.begin(), array.end()) == std::vector{5});
}

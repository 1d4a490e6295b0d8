#include "zyv-lib/portable/coll/zyv-list.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

#include <memory>

TEST_CASE("a list keeps its order across pool blocks") {
    CZyvList<int> list(3);
    for (int i = 0; i < 8; ++i)
        list.AddTail(i);

    std::string walked;
    for (auto* position = list.GetHeadPosition(); position;)
        walked += std::to_string(list.GetNext(position));
    for (const int value : list)
        walked += std::to_string(value);
    CHECK(walked == "0123456701234567");

    CHECK(list.GetTail() == 7);
    CHECK(list.FindIndex(7)->previous->value == 6);
    CHECK(list.FindIndex(8) == nullptr);
    CHECK(list.FindIndex(2) == list.FindIndex(0) + 2);
}

TEST_CASE("a list releases its values, and works again after being emptied") {
    const auto object = std::make_shared<int>();
    {
        CZyvList<std::shared_ptr<int>> list;
        for (int i = 0; i < 25; ++i)
            list.AddTail(object);
        list.RemoveAll();
        CHECK(object.use_count() == 1);

        list.AddTail()->value = object;
        const CZyvList moved = std::move(list);
        CHECK(moved.GetCount() == 1);
        CHECK(object.use_count() == 2);
    }
    CHECK(object.use_count() == 1);
}

TEST_CASE("a list reports a missing node or block and goes on") {
    CAssertRecorder asserts;
    CZyvList<int> list(UINT32_MAX);
    CHECK(list.AddTail(1) == nullptr);
    CHECK(list.GetTail() == 0);
    auto* position = list.GetHeadPosition();
    CHECK(list.GetNext(position) == 0);
    CHECK(std::as_const(list).GetNext(position) == 0);
    CHECK(asserts.Take() == "zyv-coll:1517, zyv-coll:1363, zyv-coll:1391, zyv-coll:1403");
}

#include "zyv-lib/portable/coll/zyv-map.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using IntMap = CZyvMap<int, int>;

std::vector<int> KeysOf(const IntMap& map) {
    std::vector<int> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

} // namespace

TEST_CASE("a map's bin count is the next prime, or beyond the table the number itself") {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 17}, {13, 17}, {14, 23}, {9000000, 13316089}, {11000000, 14666666}, {UINT32_MAX, UINT32_MAX}};
    for (const auto& [count, bins] : cases)
        CHECK(IntMap().PickSize(count) == bins);
}

TEST_CASE("a map resizes at its load thresholds without moving nodes") {
    IntMap map;
    const auto* first = map.SetAt(1, 0);
    const auto binsAt = [&](uint32_t count) {
        while (map.GetCount() < count)
            map.SetAt(map.GetCount() + 1, 0);
        while (map.GetCount() > count)
            REQUIRE(map.RemoveKey(map.GetCount()));
        return map.GetBinCount();
    };
    const std::pair<uint32_t, uint32_t> steps[] = {{38, 17},  {39, 53}, {119, 53}, {120, 163},
                                                   {40, 163}, {39, 53}, {1, 53},   {120, 163}};
    for (const auto& [count, bins] : steps)
        CHECK(binsAt(count) == bins);
    CHECK(map.Lookup(1) == first);

    map.RemoveAll();
    CHECK(map.GetStartPosition() == nullptr);
    CHECK(binsAt(1) == 163);
}

TEST_CASE("a map returns its pool blocks when it is emptied, and only then") {
    // A block this large lies in memory of its own, which the system releases with it.
    constexpr uint32_t kLargeBlock = 100000;
    IntMap map(17, 0.75f, 0.25f, 2.25f, kLargeBlock);
    const auto isCommitted = [](const void* address) {
        MEMORY_BASIC_INFORMATION memory{};
        REQUIRE(VirtualQuery(address, &memory, sizeof memory) == sizeof memory);
        return memory.State == MEM_COMMIT;
    };
    const auto* node = map.SetAt(1, 0);
    map.SetAt(2, 0);
    REQUIRE(map.RemoveKey(2));
    CHECK(isCommitted(node));
    REQUIRE(map.RemoveKey(1));
    CHECK_FALSE(isCommitted(node));
    CHECK(map.SetAt(3, 4)->value == 4);
}

TEST_CASE("a map is walked in bin order, and within a bin from the node linked last") {
    IntMap map;
    for (const int key : {1, 20, 1 + 17 * 53, 16, 17})
        map.SetAt(key, 0);
    CHECK(KeysOf(map) == std::vector{17, 902, 1, 20, 16});
    map.Rehash(53);
    CHECK(KeysOf(map) == std::vector{1, 902, 16, 17, 20});
}

TEST_CASE("string keys that hash alike stay apart, and bytes hash as signed") {
    CHECK(ZyvHashStringA("a\xFF") == 97 * 33 - 1);
    REQUIRE(ZyvHashString(L"ab") == ZyvHashString(L"bA"));

    CZyvMap<CZyvString, CZyvStringA> map;
    map.SetAt(L"ab", "old");
    map.SetAt(L"bA", "other");
    map.SetAt(L"ab", "new");
    CHECK(map.GetCount() == 2);
    CHECK(map.Lookup(L"ab")->value.View() == "new");
    CHECK(map.Lookup(L"AB") == nullptr);

    CHECK(map.RemoveKey(L"ab"));
    auto* position = map.GetStartPosition();
    CZyvString key;
    CZyvStringA value;
    map.GetNextAssoc(position, key, value);
    CHECK((key == L"bA" && value == "other" && !position));
}

TEST_CASE("a map agrees with the standard one through random insertions and removals") {
    std::mt19937 random(1);
    IntMap map;
    std::map<int, int> expected;
    for (const unsigned insertPercent : {90, 5, 60, 0, 50}) {
        for (int step = 0; step < 10000; ++step) {
            const int key = random() % 1000 * 7919;
            if (random() % 100 < insertPercent)
                map.SetAt(key, expected[key] = step);
            else
                REQUIRE(map.RemoveKey(key) == (expected.erase(key) == 1));
        }
        std::map<int, int> walked;
        for (const auto& [key, value] : map)
            REQUIRE(walked.emplace(key, value).second);
        CHECK(walked == expected);
        CHECK(map.GetCount() == expected.size());
        map = IntMap(std::move(map));
    }
}

TEST_CASE("a value whose release changes the map finds it in order") {
    CZyvMap<int, std::shared_ptr<void>> map;
    int releases = 0;
    const auto fill = [&] {
        for (int key = 0; key < 3; ++key) {
            map.SetAt(key, std::shared_ptr<void>(nullptr, [&](void*) {
                          ++releases;
                          map.RemoveAll();
                      }));
        }
    };
    fill();
    map.RemoveKey(1);
    CHECK(map.GetCount() == 0);
    fill();
    map.RemoveAll();
    CHECK(map.GetCount() == 0);
    CHECK(releases == 6);
}

TEST_CASE("a map reports exhausted memory and null positions, and goes on") {
    CAssertRecorder asserts;
    CHECK(IntMap(1u << 30, 0.75f, 0.25f, 2.25f, 10).SetAt(1, 1) == nullptr);
    CHECK(asserts.Take() == "zyv-coll:2515");
    CHECK(IntMap(17, 0.75f, 0.25f, 2.25f, UINT32_MAX).SetAt(1, 1) == nullptr);
    CHECK(asserts.Take() == "zyv-coll:2734, zyv-coll:2745");

    IntMap map;
    map.SetAt(1, 2);
    map.Rehash(1u << 30);
    CHECK(map.Lookup(1)->value == 2);
    IntMap::CNode* position = nullptr;
    CHECK(map.GetKeyAt(position) == 0);
    CHECK(map.GetValueAt(position) == 0);
    CHECK(map.GetNext(position) == nullptr);
    CHECK(asserts.Take() == "zyv-coll:2980, zyv-coll:2422, zyv-coll:2442, zyv-coll:3021");
}

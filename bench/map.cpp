// Our map against the standard one: 100,000 string keys inserted, found and freed.
#include "bench/measure.h"
#include "bench/rows.h"
#include "zyv-lib/portable/coll/zyv-map.h"

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeyCount = 100'000;

using Texts = std::vector<std::wstring>;

// Host names in no order: counted keys would fall into neighbouring bins of our map, and flatter it.
Texts MakeHostNames(std::mt19937& random) {
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<size_t> length(4, 12);
    Texts names;
    for (int i = 0; i < kKeyCount; ++i) {
        std::wstring label(length(random), L' ');
        std::ranges::generate(label, [&] { return letter(random); });
        names.push_back(label + std::to_wstring(i) + L".example");
    }
    std::ranges::shuffle(names, random);
    return names;
}

// Each side builds its stored keys from the plain texts, so ours gains nothing from sharing a string's block.
void UseOurs(const Texts& names, const std::vector<CZyvString>& wanted) {
    CZyvMap<CZyvString, int> map;
    for (const std::wstring& name : names)
        map.SetAt(CZyvString(name), 1);
    int found = 0;
    for (const CZyvString& key : wanted) {
        if (const auto* node = map.Lookup(key))
            found += node->value;
    }
    Expect(found == kKeyCount, "our map lost a key");
}

void UseStandard(const Texts& names, const Texts& wanted) {
    std::unordered_map<std::wstring, int> map;
    for (const std::wstring& name : names)
        map.emplace(name, 1);
    int found = 0;
    for (const std::wstring& key : wanted) {
        if (const auto entry = map.find(key); entry != map.end())
            found += entry->second;
    }
    Expect(found == kKeyCount, "the standard map lost a key");
}

} // namespace

void BenchMap() {
    std::mt19937 random;
    const Texts names = MakeHostNames(random);
    Texts order = names;
    std::ranges::shuffle(order, random);
    const std::vector<CZyvString> ourWanted(order.begin(), order.end());
    const Texts peerWanted(order.begin(), order.end());

    Report("map", TimeRatio([&] { UseOurs(names, ourWanted); }, [&] { UseStandard(names, peerWanted); }),
           1.0);
}

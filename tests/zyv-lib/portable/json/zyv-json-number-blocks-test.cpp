#include "zyv-lib/portable/json/zyv-json-number-blocks.h"

#include "stand-ins/browser/heap-usage.h"
#include "stand-ins/common/thread.h"
#include "tests/zyv-lib/portable/json/json-text.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <vector>

namespace {

// More than one block holds.
constexpr int kNumberCount = 1000;
constexpr int kRounds = 20;
// Less than the one block that a leaking round leaves behind at the least.
constexpr size_t kHeapGrowthAllowed = 4096;

std::wstring CountingArray(int count) {
    std::wstring text = L"[";
    for (int i = 0; i < count; ++i)
        text += std::to_wstring(i) + L",";
    return text + L"]";
}

// Takes the items out of the array, which is then deleted.
std::vector<CZyvJsonValuePtr> ItemsOf(CZyvJsonValuePtr array) {
    CZyvJsonItems* items = nullptr;
    REQUIRE(array->GetItems(items));
    std::vector<CZyvJsonValuePtr> taken;
    for (CZyvJsonValue*& item : *items)
        taken.emplace_back(std::exchange(item, nullptr));
    return taken;
}

bool CountsUp(const std::vector<CZyvJsonValuePtr>& numbers) {
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (int64_t value = -1; !numbers[i]->GetInt64(value) || value != static_cast<int64_t>(i))
            return false;
    }
    return true;
}

// As a number's 64-bit fields need: a room in a block stands where the heap would have put it.
bool IsAligned(const CZyvJsonValue* number) {
    return reinterpret_cast<uintptr_t>(number) % alignof(CZyvJsonNumber) == 0;
}

// Alternate numbers, so that two threads give back rooms of the same blocks at once. Neither begins before
// both have started.
void DeleteOnTwoThreads(std::vector<CZyvJsonValuePtr>& numbers) {
    std::atomic<int> started = 0;
    const auto deleteFrom = [&](size_t first) {
        for (++started; started < 2;)
            YieldProcessor();
        for (size_t i = first; i < numbers.size(); i += 2)
            numbers[i].reset();
    };
    const standin::CThread evens([&] { deleteFrom(0); });
    const standin::CThread odds([&] { deleteFrom(1); });
}

} // namespace

TEST_CASE("a reader's numbers outlive it, and their memory goes back once the last of them is deleted") {
    const std::wstring text = CountingArray(kNumberCount);
    // Few threads: each leaves a little behind in a heap that is being checked.
    const auto bytesAfterRounds = [&] {
        std::vector<CZyvJsonValuePtr> numbers;
        for (int round = 0; round < kRounds; ++round) {
            std::vector<CZyvJsonValuePtr> read = ItemsOf(Parsed(text));
            REQUIRE(CountsUp(read));
            REQUIRE(std::ranges::all_of(read, IsAligned, &CZyvJsonValuePtr::get));
            std::ranges::move(read, std::back_inserter(numbers));
        }
        DeleteOnTwoThreads(numbers);
        return standin::HeapBytesInUse();
    };
    // The heap keeps some of what it sets up, and holds back some freed blocks for its checks.
    const size_t warm = bytesAfterRounds();
    CHECK(bytesAfterRounds() < warm + kHeapGrowthAllowed);
    // A text that breaks off deletes what it read while its reader still fills a block.
    CZyvJsonValuePtr cut;
    CZyvString error;
    CHECK_FALSE(ZyvJsonParse(CZyvString(text.substr(0, text.size() - 1)), cut, error));
    // And a number made outside a reader has a room of its own.
    for (int i = 0; i < kNumberCount; ++i) {
        auto alone = std::make_unique<CZyvJsonNumber>();
        REQUIRE(alone->IsEmpty());
        REQUIRE(IsAligned(alone.get()));
    }
    CHECK(bytesAfterRounds() < warm + kHeapGrowthAllowed);
}

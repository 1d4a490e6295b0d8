#include "error-report/ui/KvDialogTemplate.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

#include <vector>

namespace {

using Words = std::vector<WORD>;

Words WordsOf(const CKvDialogTemplate& layout) {
    const auto* words = reinterpret_cast<const WORD*>(layout.Get());
    return Words(words, words + layout.GetSize() / sizeof(WORD));
}

} // namespace

TEST_CASE("an extended template has the published layout, with items on four-byte boundaries") {
    CKvDialogTemplate layout;
    layout.AddHeader({true, L"T", {1, 2, 3, 4}, 0x80000000, 0x00050006, L"Fo", 8, 700, 1, 0xCC, 0x00070008});
    layout.AddItem({kKvStaticClass, 0xFFFF, {5, 6, 7, -8}, 0x00020001, 9, L"", {}, 10});
    layout.AddItem({.windowClass = kKvButtonClass, .id = 2, .title = L"No"});

    // clang-format off
    CHECK(WordsOf(layout) == Words{
        1, 0xFFFF, 8, 7, 6, 5, 0x0040, 0x8000, 2, 1, 2, 3, 4, 0, 0, 'T', 0, 8, 700, 0xCC01, 'F', 'o', 0,
        0, // padding
        10, 0, 9, 0, 0x0001, 0x5602, 5, 6, 7, 0xFFF8, 0xFFFF, 0, 0xFFFF, 0x0082, 0, 0,
        0, 0, 0, 0, 0x0000, 0x5600, 0, 0, 0, 0, 2, 0, 0xFFFF, 0x0080, 'N', 'o', 0, 0});
    // clang-format on
}

TEST_CASE("a classic template names its menu and classes by number or by text") {
    const std::byte data[] = {std::byte{0x34}, std::byte{0x12}};
    CKvDialogTemplate layout;
    layout.AddHeader({.bExtended = false,
                      .box = {1, 2, 3, 4},
                      .style = WS_POPUP | DS_SETFONT, // off again, for want of a face
                      .exStyle = 5,
                      .windowClass = L"C",
                      .menu = MAKEINTRESOURCEW(77)});
    layout.AddItem({L"Ed", 9, {5, 6, 7, 8}, 1, 2, nullptr, data});

    // clang-format off
    CHECK(WordsOf(layout) == Words{
        0, 0x8000, 5, 0, 1, 1, 2, 3, 4, 0xFFFF, 77, 'C', 0, 0,
        1, 0x5600, 2, 0, 5, 6, 7, 8, 9, 'E', 'd', 0, 0, 2, 0x1234});
    // clang-format on

    layout.Free();
    layout.AddHeader({.bExtended = false, .fontFace = L"F", .pointSize = 9, .weight = 700});
    CHECK(WordsOf(layout) == Words{0x0040, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 'F', 0});
}

TEST_CASE("a template grows in steps and keeps its bytes") {
    const struct {
        size_t bytes;
        size_t capacity;
    } appends[] = {{26, 1024}, {998, 1024}, {2, 2048}, {1024, 4096}, {5000, 9216}};

    CKvDialogTemplate layout;
    Words all;
    for (const auto& append : appends) {
        const Words words(append.bytes / sizeof(WORD), append.bytes);
        layout.AddData(words.data(), append.bytes);
        all.insert(all.end(), words.begin(), words.end());
        CHECK(layout.GetCapacity() == append.capacity);
    }
    CHECK(WordsOf(layout) == all);
}

TEST_CASE("a template that ran out of memory is never handed out") {
    CAssertRecorder asserts;
    CKvDialogTemplate layout;
    layout.AddHeader({});
    layout.AddData("", 0xF0000000);
    layout.AddItem({.windowClass = kKvButtonClass});

    CHECK(layout.Get() == nullptr);
    REQUIRE(asserts.All().size() == 1);
    CHECK(asserts.All()[0].code == E_OUTOFMEMORY);
    CHECK_FALSE(asserts.All()[0].bFatal);
}

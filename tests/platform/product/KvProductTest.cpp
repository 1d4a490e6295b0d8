// The plug-in and the stand-in product are built from the same headers, so a slip in them would suit both.
#include "platform/product/KavitaneJSHost.h"
#include "platform/product/KvProduct.h"

#include <doctest/doctest.h>

#include <ole2.h>

#include <array>
#include <bit>
#include <string>

namespace {

// A pointer to a virtual member holds one more than the member's offset in the table.
template <typename Member>
size_t SlotOf(Member member) {
    return (std::bit_cast<std::array<size_t, 2>>(member)[0] - 1) / sizeof(void*);
}

std::string TextOf(const GUID& id) {
    wchar_t text[39];
    return std::string(text, text + StringFromGUID2(id, text, std::size(text)) - 1);
}

} // namespace

TEST_CASE("the product's members lie in the slots that it was built with") {
    CHECK(SlotOf(&IKvEngine::EnsureUptodate) == 10);
    CHECK(SlotOf(&IKvEngine::OnMessage) == 11);
    CHECK(SlotOf(&IKvEngine::GetProp) == 12);
    CHECK(SlotOf(&IKvEngine::SetProp) == 13);
    CHECK(SlotOf(&IKvEngine::SetCurrentBrowser) == 14);
    CHECK(SlotOf(&IKvBho::UpdateToolbarPosition) == 7);
    CHECK(SlotOf(&IKvBho::OnMessage) == 8);
    CHECK(SlotOf(&IKavitaneJSHost::CallJS) == 7);
    CHECK(SlotOf(&IKavitaneJSHost::RunOnPluginThread) == 8);
    CHECK(SlotOf(&IKavitaneJSHost::GetToolbarVisible) == 9);
    CHECK(SlotOf(&IKavitaneJSHost::ShowToolbar) == 10);
}

TEST_CASE("the class and interface ids are the product's") {
    CHECK(TextOf(CLSID_KvEngineProbe) == "{5B2F7A10-3C4D-4E8A-9F61-0A1B2C3D4E51}");
    CHECK(TextOf(CLSID_KvEngine) == "{5B2F7A10-3C4D-4E8A-9F61-0A1B2C3D4E50}");
    CHECK(TextOf(CLSID_KvBho) == "{8C61D0F2-7B3A-4C19-A2E5-6D7E8F901A3B}");
    CHECK(TextOf(CLSID_KvOptions) == "{2E9A4C71-6D85-4B03-B7C2-19F0E3D5A864}");
    CHECK(TextOf(IID_IKvEngine) == "{5B2F7A10-3C4D-4E8A-9F61-0A1B2C3D4E52}");
    CHECK(TextOf(IID_IKvBho) == "{5B2F7A10-3C4D-4E8A-9F61-0A1B2C3D4E4E}");
    CHECK(TextOf(IID_IKvOptions) == "{5B2F7A10-3C4D-4E8A-9F61-0A1B2C3D4E4B}");
    CHECK(TextOf(IID_IKavitaneJSHost) == "{5B2F7A10-3C4D-4E8A-9F61-0A1B2C3D4E4F}");
    CHECK(TextOf(IID_KvEmulatedElement) == "{A35C9D82-4E16-4B7F-8D20-5C6E7F8091B2}");
}

/*
 * Holds text in memory from the browser's allocator, so that Detach can hand the bytes to a script
 * value without another copy.
 */
#include "np-browsers/npapi-lib/npapi-string.h"

#include "np-browsers/npapi-lib/npapi-browser.h"

namespace {

constexpr ZyvAssertSite kAttachWhileHolding{"npapi-utils", 210};
constexpr ZyvAssertSite kNoByteCopy{"npapi-utils", 14};

} // namespace

CNPString::CNPString(std::string_view bytes) : CNPString() {
    auto* copy = static_cast<char*>(NPN_MemAlloc(bytes.size() + 1));
    if (!copy) {
        AtlThrow(kZyvOutOfMemory, kNoByteCopy);
        return;
    }
    utf8Length = bytes.copy(copy, bytes.size());
    copy[utf8Length] = '\0';
    utf8Characters = copy;
}

void CNPString::Attach(char* text) {
    if (!ZyvVerify(!utf8Characters, kAttachWhileHolding))
        Free();
    utf8Characters = text;
    utf8Length = CZyvStringA::StringLength(text);
}

NPString CNPString::Detach() {
    return std::exchange<NPString>(*this, NPString{});
}

// Detach leaves null behind before the bytes go, so another Free, such as the destructor's, does
// nothing.
void CNPString::Free() {
    if (const char* bytes = Detach().utf8Characters)
        NPN_MemFree(const_cast<char*>(bytes));
}

CZyvStringA NPIdentifierToStringA(NPIdentifier identifier) {
    CNPString name;
    if (identifier)
        name.Attach(NPN_UTF8FromIdentifier(identifier));
    // The result is built before the destructor of `name` frees the bytes.
    return name.utf8Characters;
}

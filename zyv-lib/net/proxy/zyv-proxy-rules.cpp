/*
 * Computes what a proxy script's helper functions need: pattern matching, host and subnet
 * comparison, weekday ranges and name resolution. The matcher carries a set of reachable text
 * positions through the pattern, one element at a time. Resolution goes through functions looked
 * up at run time in ws2_32.dll, tries the text as a numeric address first, and reports by error
 * number and a caller's buffer. Each lookup builds its own resolver, which frees its address list
 * when it goes, so nothing is kept between calls.
 */
#include "zyv-lib/net/proxy/zyv-proxy-rules.h"

#include "zyv-lib/windows/ZyvHolders.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <wininet.h>

#include <algorithm>
#include <bitset>
#include <memory>
#include <optional>

namespace {

// Also the size of Places. A text of n characters has n + 1 places, so the longest one let in,
// with 2083 characters, just fits: its end is place 2083.
constexpr size_t kShExpLimit = 2084;
constexpr std::string_view kWeekdays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
constexpr int kOwnNameSize = 254;

// The places in the text that the pattern can have reached so far. Following them all at once takes one pass
// over the text for each element, where trying them in turn could take exponential time.
using Places = std::bitset<kShExpLimit>;

// One step of a pattern: Takes tells which character it can consume, MayTakeNothing whether it can
// be passed without one, and Advance applies both to every place reached.
struct PatternElement {
    enum Kind { kLiteral, kAnyRun, kAnyOne, kNonDot, kOptionalNonDot, kDotOrEnd };
    Kind kind;
    char literal = 0;

    bool Takes(char character) const {
        switch (kind) {
        case kLiteral: return character == literal;
        case kNonDot:
        case kOptionalNonDot: return character != '.';
        case kDotOrEnd: return character == '.';
        default: return true;
        }
    }

    bool MayTakeNothing(bool bAtEnd) const {
        return kind == kAnyRun || kind == kOptionalNonDot || (kind == kDotOrEnd && bAtEnd);
    }

    Places Advance(const Places& reached, std::string_view text) const {
        Places next;
        for (size_t place = 0; place <= text.size(); ++place) {
            // A run may go on from a place that it has itself just reached, which is why places
            // are visited in rising order. For "a*" on "abc", "a" leaves place 1, and "*" then
            // gives 1, 2 and 3. The other kinds take one character at most, so they start only
            // from `reached`.
            if (!reached[place] && !(kind == kAnyRun && next[place]))
                continue;
            const bool bAtEnd = place == text.size();
            if (MayTakeNothing(bAtEnd))
                next[place] = true;
            if (!bAtEnd && Takes(text[place]))
                next[place + 1] = true;
        }
        return next;
    }
};

// Takes the next element off a pattern that is not empty. None for an invalid one.
std::optional<PatternElement> TakeElement(std::string_view& pattern) {
    constexpr std::pair<std::string_view, PatternElement::Kind> kWildcards[] = {
        {"*", PatternElement::kAnyRun},    {"?", PatternElement::kAnyOne},
        {"^*", PatternElement::kNonDot},   {"^?", PatternElement::kOptionalNonDot},
        {"^.", PatternElement::kDotOrEnd},
    };
    for (const auto& [spelling, kind] : kWildcards) {
        if (pattern.starts_with(spelling)) {
            pattern.remove_prefix(spelling.size());
            return PatternElement{kind};
        }
    }
    const char literal = pattern.front();
    pattern.remove_prefix(1);
    // A "^" that begins one of the wildcards was taken above, so one that gets here has no
    // meaning.
    if (literal == '^')
        return std::nullopt;
    return PatternElement{PatternElement::kLiteral, literal};
}

// The resolver functions that older systems lack.
class CResolver {
public:
    using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

    // Gives 0 or a WinSock error.
    int Find(const char* host, int flags) {
        // The deleter is checked too, since a list that cannot be freed must not be fetched.
        if (!m_getAddrInfo || !m_getNameInfo || !m_addresses.get_deleter())
            return WSAEOPNOTSUPP;
        addrinfo hints = {};
        hints.ai_flags = flags;
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* addresses = nullptr;
        const int result = m_getAddrInfo(host, nullptr, &hints, &addresses);
        // This also frees the list of an earlier call on the same resolver.
        m_addresses.reset(addresses);
        return result;
    }

    bool FormatFirstIPv4(char* text, size_t size) const {
        const addrinfo* entry = m_addresses.get();
        while (entry && entry->ai_family != AF_INET)
            entry = entry->ai_next;
        return entry &&
               m_getNameInfo(entry->ai_addr, entry->ai_addrlen, text, size, nullptr, 0, NI_NUMERICHOST) == 0;
    }

private:
    template <typename Function>
    static Function Load(const char* name) {
        return ZyvGetProc<Function>(GetModuleHandleW(L"ws2_32.dll"), name);
    }

    const decltype(&getaddrinfo) m_getAddrInfo = Load<decltype(&getaddrinfo)>("getaddrinfo");
    const decltype(&getnameinfo) m_getNameInfo = Load<decltype(&getnameinfo)>("getnameinfo");
    // While the list is null the deleter is not called, so a missing freeaddrinfo does no harm
    // until Find checks for it.
    AddressList m_addresses{nullptr, Load<decltype(&freeaddrinfo)>("freeaddrinfo")};
};

int CopyAddress(const char* text, char* address, size_t& size) {
    const size_t needed = std::strlen(text) + 1;
    if (needed > size) {
        size = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(address, text, needed);
    return ERROR_SUCCESS;
}

} // namespace

bool ZyvShExpMatch(std::string_view text, std::string_view pattern) {
    if (text.size() >= kShExpLimit || pattern.size() >= kShExpLimit)
        return false;
    Places reached;
    reached[0] = true;
    while (!pattern.empty() && reached.any()) {
        const std::optional<PatternElement> element = TakeElement(pattern);
        if (!element)
            return false;
        reached = element->Advance(reached, text);
    }
    // Only the end counts, so a partial match fails, and an empty pattern matches only an empty
    // text.
    return reached[text.size()];
}

bool ZyvIsLocalHostOrDomain(CZyvStringA host, CZyvStringA fullName) {
    if (const int dot = fullName.Find('.'); dot >= 0 && host.Find('.') < 0)
        fullName.Truncate(dot);
    return host.MakeLower() == fullName.MakeLower();
}

bool ZyvIsInNet(const char* address, const char* pattern, const char* mask) {
    const unsigned long addressBits = inet_addr(address);
    const unsigned long patternBits = inet_addr(pattern);
    return addressBits != INADDR_NONE && patternBits != INADDR_NONE &&
           patternBits == (addressBits & inet_addr(mask));
}

int ZyvWeekdayIndex(std::string_view name) {
    const auto found = std::ranges::find(kWeekdays, name);
    return found == std::end(kWeekdays) ? -1 : found - kWeekdays;
}

bool ZyvIsInWeekdayRange(int day, int first, int last) {
    // From 5 (FRI) to 1 (MON), day 6 passes the first test and day 0 the second, while day 3
    // passes neither.
    return first <= last ? day >= first && day <= last : day >= first || day <= last;
}

int ZyvResolveHostToAddress(const char* host, char* address, size_t& size) {
    CResolver resolver;
    int result = resolver.Find(host, AI_NUMERICHOST);
    if (result == 0)
        return CopyAddress(host, address, size);
    // Only a text that is not a numeric address goes on to a real name lookup, which can take
    // long.
    if (result == WSAHOST_NOT_FOUND)
        result = resolver.Find(host, 0);
    if (result == WSA_NOT_ENOUGH_MEMORY)
        return result;

    char text[INET_ADDRSTRLEN];
    // Apart from a memory shortage, every failure becomes this one error, as does a host that has
    // only IPv6 addresses.
    if (result != 0 || !resolver.FormatFirstIPv4(text, sizeof text))
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    return CopyAddress(text, address, size);
}

int ZyvResolveOwnAddress(char* address, size_t& size) {
    char name[kOwnNameSize];
    if (gethostname(name, sizeof name) != 0)
        return ERROR_INTERNET_INTERNAL_ERROR;
    return ZyvResolveHostToAddress(name, address, size);
}

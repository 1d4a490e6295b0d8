// The strict URL parser, behind every request and redirect.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

enum ZyvUrlScheme : int {
    kZyvSchemeUnknown = -1,
    kZyvSchemeFtp = 0,
    kZyvSchemeGopher = 1,
    kZyvSchemeHttp = 2,
    kZyvSchemeHttps = 3,
    kZyvSchemeFile = 4,
    kZyvSchemeNews = 5,
    kZyvSchemeMailto = 6,
    kZyvSchemeSocks = 7,
};

// 0 for a scheme that has none.
uint16_t ZyvUrlDefaultPort(int scheme);

// Optional white space and sign, then digits up to the first other character; no digits give 0.
// False when the number is no port.
bool ZyvUrlParsePort(const wchar_t* text, uint16_t& port);

// Whether the name could stand in a request line: it holds no space and no control character.
bool ZyvUrlIsSendableHost(std::wstring_view host);

// A setter fails, and changes nothing, when its text is too long.
class CZyvUrl {
public:
    static constexpr unsigned kMaxSchemeLength = 32;
    static constexpr unsigned kMaxHostLength = 256;
    static constexpr unsigned kMaxCredentialLength = 128;
    static constexpr unsigned kMaxPathLength = 2048; // and as much again for the extra part

    void Reset() { *this = CZyvUrl(); }

    // Splits an absolute URL. A port above 65535 and a host that is not sendable fail. A failure resets.
    bool Crack(const wchar_t* text);

    // Both also set the scheme's default port.
    bool SetSchemeByIndex(unsigned index);
    bool SetSchemeName(const wchar_t* text);

    bool SetHostName(const wchar_t* text) { return m_host.Set(text); }
    bool SetUserName(const wchar_t* text) { return m_userName.Set(text); }
    // A password needs a user name.
    bool SetPassword(const wchar_t* text);
    bool SetUrlPath(const wchar_t* text) { return m_path.Set(text); }
    bool SetExtraInfo(const wchar_t* text) { return m_extra.Set(text); }

    ZyvUrlScheme GetScheme() const { return m_scheme; }
    const wchar_t* GetSchemeName() const { return m_schemeName.text; }
    // For a known scheme this is the name's size in bytes, plus one.
    unsigned GetSchemeNameLength() const { return m_schemeName.length; }
    const wchar_t* GetHostName() const { return m_host.text; }
    const wchar_t* GetUserName() const { return m_userName.text; }
    const wchar_t* GetPassword() const { return m_password.text; }
    const wchar_t* GetUrlPath() const { return m_path.text; }
    // Query and fragment, from their "?" or "#" on.
    const wchar_t* GetExtraInfo() const { return m_extra.text; }
    uint16_t GetPort() const { return m_port; }

    // As they were written.
    CZyvString GetPathAndExtra() const;

    // What to ask a server for: the path ("/" if it is empty) and the query, without the fragment. Spaces,
    // control characters and all beyond ASCII are escaped, so the result is safe in a request line.
    CZyvStringA GetRequestTarget() const;

private:
    template <unsigned kCapacity>
    struct Field {
        wchar_t text[kCapacity + 1] = {};
        unsigned length = 0;

        bool Set(const wchar_t* value) {
            const unsigned count = CZyvString::StringLength(value);
            if (count > kCapacity)
                return false;
            *std::copy_n(value, count, text) = 0;
            length = count;
            return true;
        }
    };

    // Each takes its share off the front of `rest`.
    bool CrackScheme(std::wstring_view& rest, bool& bHasAuthority);
    bool CrackUserInfo(std::wstring_view& rest);
    bool CrackHostAndPort(std::wstring_view& rest);
    bool CrackPath(std::wstring_view rest);

    Field<kMaxSchemeLength> m_schemeName;
    Field<kMaxHostLength> m_host;
    Field<kMaxCredentialLength> m_userName;
    Field<kMaxCredentialLength> m_password;
    Field<kMaxPathLength> m_path;
    Field<kMaxPathLength> m_extra;
    uint16_t m_port = 0;
    ZyvUrlScheme m_scheme = kZyvSchemeUnknown;
};

// The lenient URL parser, behind the site key. It also takes local paths and texts without a scheme.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <string_view>

class CZyvUrlInfo {
public:
    enum class Scheme { Other = 0, Http = 1, Https = 2, Ftp = 3, Ftps = 4, File = 5, MozProxy = 6 };
    enum class Family { Other = 0, Http = 1, Ftp = 2, File = 3 };
    static constexpr int kNoPort = -1;

    void Reset() { *this = CZyvUrlInfo(); }
    void SetScheme(const CZyvString& text);

    // Outside the http and ftp families, all behind the scheme is the path. A failure leaves the fields
    // partly filled.
    bool Parse(const CZyvString& url);

    // Parse, for comparing hosts: in lower case, with "localhost" for 127.0.0.1 and port 80 by default.
    bool ParseHost(const CZyvString& url, bool& bIpLiteral);

    Scheme scheme = Scheme::Other;
    Family family = Family::Other;
    CZyvString schemeText; // as written
    CZyvString userName;
    CZyvString password;
    CZyvString host;
    int port = kNoPort;
    // These four are without the character that introduces them.
    CZyvString path;
    CZyvString parameters;
    CZyvString query;
    CZyvString fragment;
    bool bDecoded = false;
    bool bParsed = false;

private:
    bool ParseServerUrl(const CZyvString& afterScheme);
    bool ParseHostAndPort(std::wstring_view text);
};

// These judge the form only, not the range of the numbers.
bool ZyvIsIPv4Literal(const wchar_t* text, int length);
bool ZyvIsIPv6Literal(const CZyvString& text);
bool ZyvIsIpLiteral(const CZyvString& host);

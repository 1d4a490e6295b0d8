// Cookies over our own sockets. They have no domain, path or expiry: a connection sends all that it holds.
#pragma once

#include "zyv-lib/portable/coll/zyv-map.h"
#include "zyv-lib/portable/text/zyv-string.h"

// From name to value, both as they were read.
using CZyvCookieJar = CZyvMap<CZyvStringA, CZyvStringA>;

// Merges a Set-Cookie value or a cookie file's text. Attributes, and cookies with a line break, are skipped.
// Sets bChanged when a value changes, and never clears it.
void ZyvHttpParseSetCookie(const CZyvStringA& text, CZyvCookieJar& jar, bool& bChanged);
// As in "a=1; b=2".
CZyvStringA ZyvHttpSerialiseCookies(const CZyvCookieJar& jar);

// Where the cookie files lie. It starts empty, which means no files. Change it only while no fetch is
// running.
CZyvString& ZyvGetCookieFolder();

// One connection's cookies, and their files: one for each site.
class CZyvHttpCookies {
public:
    // The whole Cookie line for a request to the host; empty when there is nothing to send.
    CZyvStringA MakeLine(const CZyvStringA& host);
    // Takes in the Set-Cookie value of the host's answer. Only writing the file can fail.
    bool Store(const CZyvStringA& host, const CZyvStringA& setCookie, int& code, CZyvString& error);
    // Empties the jar; the files stay.
    void Forget();

    bool enabled = false;
    bool useFiles = false;

private:
    // Empty when the host has no file.
    CZyvString GetFilePath(const CZyvStringA& host) const;
    void LoadFile(const CZyvStringA& host);

    CZyvCookieJar m_jar;
    CZyvStringA m_loadedHost;
};

#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// What to fetch, and how. The request's own header lines and body travel in CZyvHttpResponse.
struct CZyvHttpRequest {
    CZyvString url;
    // For the site that the URL names; no other site gets them.
    CZyvString userName;
    CZyvString password;
    bool useCookies = false;
    bool useCookieFiles = false; // load and save the cookies, one file for each site
    bool useWinInet = false;     // in place of our own sockets
    bool useProxy = true;
    bool httpStyleProxy = true; // for http: send absolute URLs to a proxy, rather than tunnel through it
    int connectTimeout = 0;     // seconds; 0 is a plain blocking connect
    int ioTimeout = 90;         // seconds

    // ZyvHttpFetchUrl fills these, and httpStyleProxy, from the URL.
    bool urlCracked = false;
    CZyvStringA host;
    int port = 0;
    bool https = false;

    // One PEM file with a certificate and its RSA key; not used over WinINet.
    CZyvString clientCertificateFile;
};

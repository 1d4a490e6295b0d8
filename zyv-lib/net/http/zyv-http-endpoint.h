#pragma once

#include "zyv-lib/net/url/zyv-url.h"

// The server that requests go to.
struct CZyvHttpEndpoint {
    // Of an http or https URL. The port is taken as it stands.
    static CZyvHttpEndpoint FromUrl(const CZyvUrl& url);

    // As in "example.com:443".
    CZyvStringA GetHostAndPort() const;
    // Host (in any case), port and protocol are the same.
    bool IsSameServer(const CZyvHttpEndpoint& other) const;
    // Whether what is secret between us and this server may go on to `next`: that must belong to the same
    // site, and must not give up TLS.
    bool SharesSecretsWith(const CZyvHttpEndpoint& next) const;
    // Whether the user name and password given for this server may go on to `next`: that must be this server,
    // or the same host reached over https instead of http, on the default ports.
    bool SharesCredentialsWith(const CZyvHttpEndpoint& next) const;

    CZyvStringA host;
    int port = 0;
    bool https = false;
    bool httpStyleProxy = true; // a proxy gets absolute URLs, and no CONNECT
};

struct CZyvHttpCredentials {
    CZyvString userName;
    CZyvString password;
};

// The host's site key, which holds no path separator. Empty for a host with other characters than a DNS
// name's, since the key of "a.example#.b.example" would name another site than the one we would reach.
CZyvString ZyvHttpSiteOfHost(const CZyvStringA& host);

// Which proxy the user's Internet Settings name for a request. An empty proxy host means none.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// An auto-config script goes before the manual setting. It is fetched once in the process's life and asked
// once for each host. Once it has run out of time, every host that it has not answered yet fails at once,
// with the same text. Safe from any thread, with or without COM. Discovered proxies carry no credentials, so
// user and password stay as they are.
bool ZyvFindProxy(const CZyvStringA& host, int defaultPort, const CZyvStringA& url, CZyvStringA& proxyHost,
                  int& proxyPort, CZyvStringA& proxyUser, CZyvStringA& proxyPassword, int& code,
                  CZyvString& error);

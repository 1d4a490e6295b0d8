// Choosing a proxy from the texts that name some. An empty proxy host means none.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// From a script's answer such as "PROXY a:3128; DIRECT": the first entry that is direct or that accepts a
// test connection.
bool ZyvPickScriptedProxy(const CZyvStringA& answer, int defaultPort, CZyvStringA& proxyHost, int& proxyPort,
                          int& code, CZyvString& error);

// From a manual setting such as "a:3128" or "http=a:3128;https=b:3128".
bool ZyvPickManualProxy(const CZyvString& setting, const CZyvStringA& url, CZyvStringA& proxyHost,
                        int& proxyPort, int& code, CZyvString& error);

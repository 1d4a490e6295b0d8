#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

struct CZyvHttpProxy {
    CZyvStringA host; // empty for none
    int port = 0;
    CZyvStringA userName;
    CZyvStringA password;
};

// How connections choose their proxy.
struct CZyvProxySettings {
    bool autoDetect = true; // ask ZyvFindProxy; the credentials below then serve the proxy that it finds
    bool manual = false;    // over our own sockets, this counts only without autoDetect
    CZyvHttpProxy proxy;
};

// The process's settings. They take no lock: change them only while no fetch is running.
CZyvProxySettings& ZyvGetProxySettings();

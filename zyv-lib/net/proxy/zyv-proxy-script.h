#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <memory>

class CZyvProxyScriptThread;

// Runs a proxy auto-config script in the system's JavaScript engine, as untrusted code: it cannot create
// ActiveX objects, and a call into it that runs longer than kZyvScriptTimeLimitMs fails, as does every later
// call into the same script, at once. The engine lives on a thread of its own, with COM of its own. For one
// calling thread. All narrow texts are in the ANSI code page.
class CZyvProxyScript {
public:
    CZyvProxyScript();
    CZyvProxyScript(const CZyvProxyScript&) = delete;
    CZyvProxyScript& operator=(const CZyvProxyScript&) = delete;
    ~CZyvProxyScript();

    // Starts the script, in place of the one that runs. It must define FindProxyForURL.
    bool Init(const CZyvStringA& script, CZyvString& error);

    // Calls FindProxyForURL. A result that has no text form gives an empty answer.
    bool Evaluate(const CZyvStringA& url, const CZyvStringA& host, CZyvStringA& answer, CZyvString& error);

    // True once a call into the script that runs has run out of time.
    bool HasTimedOut() const;

    void Release();

private:
    std::unique_ptr<CZyvProxyScriptThread> m_thread;
};

/*
 * Holds the thread object on which the current script runs, from Init until Release or the next
 * Init, and turns its HRESULTs into a bool and an error text.
 */
#include "zyv-lib/net/proxy/zyv-proxy-script.h"

#include "zyv-lib/net/proxy/zyv-proxy-script-thread.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <new>

CZyvProxyScript::CZyvProxyScript() = default;

CZyvProxyScript::~CZyvProxyScript() {
    Release();
}

bool CZyvProxyScript::Init(const CZyvStringA& script, CZyvString& error) {
    // The old script goes before the new one is tried, so a failed Init does not bring it back. A
    // thread object whose Start failed is kept, so HasTimedOut can still tell a timeout from other
    // failures.
    Release();
    m_thread.reset(new (std::nothrow) CZyvProxyScriptThread);
    const HRESULT hr = m_thread ? m_thread->Start(script) : E_OUTOFMEMORY;
    if (FAILED(hr))
        error.Format(L"cannot init: err=%X", hr);
    return SUCCEEDED(hr);
}

bool CZyvProxyScript::Evaluate(const CZyvStringA& url, const CZyvStringA& host, CZyvStringA& answer,
                               CZyvString& error) {
    if (!m_thread)
        return ZyvFail(error, L"not initialized");
    const HRESULT hr = m_thread->CallFindProxyForURL(url, host, answer);
    if (FAILED(hr))
        error.Format(L"cannot translate: err=%X", hr);
    return SUCCEEDED(hr);
}

bool CZyvProxyScript::HasTimedOut() const {
    return m_thread && m_thread->HasTimedOut();
}

void CZyvProxyScript::Release() {
    m_thread.reset();
}

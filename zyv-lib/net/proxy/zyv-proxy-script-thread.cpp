#include "zyv-lib/net/proxy/zyv-proxy-script-thread.h"

#include "zyv-lib/net/proxy/zyv-proxy-script-site.h"
#include "zyv-lib/windows/ZyvCom.h"

#include <memory>
#include <new>

namespace {

enum Request { kStart, kCall, kQuit };

// Beyond the script's own limit: the time an interrupted engine may take to give control back.
constexpr DWORD kUnwindTimeMs = 2000;

// Any address inside this module names it.
const wchar_t kThisModule[] = L"";

} // namespace

// What the caller asks and the thread answers. Each side holds a reference; the last to let go frees it. The
// thread reads the request only when it wakes, and the caller reads the answer only when it is done.
struct CZyvProxyScriptThread::Job {
    Job() { site.Attach(new (std::nothrow) CZyvProxyScriptSite(userWaits)); }

    bool IsReady() const { return site && wake && done; }
    bool IsWaitingForUser() { return InterlockedCompareExchange(&userWaits, 0, 0) != 0; }
    void Release() {
        if (InterlockedDecrement(&references) == 0)
            delete this;
    }

    LONG references = 2;
    LONG userWaits = 0;
    CZyvComPtr<CZyvProxyScriptSite> site; // made here, used on the thread, interrupted from the caller's
    HMODULE module = nullptr;             // the thread's reference to this module
    CZyvHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    CZyvHandle done{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    int request = kQuit;
    CZyvStringA script;
    CZyvStringA url;
    CZyvStringA host;
    CZyvStringA answer;
    HRESULT result = S_OK;
};

CZyvProxyScriptThread::CZyvProxyScriptThread() {
    std::unique_ptr<Job> job(new (std::nothrow) Job);
    if (!job || !job->IsReady() ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, kThisModule, &job->module))
        return;
    m_thread.Reset(CreateThread(nullptr, 0, &Serve, job.get(), 0, nullptr));
    if (m_thread)
        m_job = job.release();
    else
        FreeLibrary(job->module);
}

CZyvProxyScriptThread::~CZyvProxyScriptThread() {
    if (m_job) {
        m_job->request = kQuit;
        SetEvent(m_job->wake.Get());
        m_job->Release();
    }
}

HRESULT CZyvProxyScriptThread::Start(const CZyvStringA& script) {
    if (m_bTimedOut)
        return kZyvScriptTimedOut;
    if (!m_job)
        return E_UNEXPECTED;
    m_job->script = script;
    return Ask(kStart);
}

HRESULT CZyvProxyScriptThread::CallFindProxyForURL(const CZyvStringA& url, const CZyvStringA& host,
                                                   CZyvStringA& answer) {
    if (m_bTimedOut)
        return kZyvScriptTimedOut;
    if (!m_job)
        return E_UNEXPECTED;
    m_job->url = url;
    m_job->host = host;
    const HRESULT hr = Ask(kCall);
    if (SUCCEEDED(hr))
        answer = m_job->answer;
    return hr;
}

HRESULT CZyvProxyScriptThread::Ask(int request) {
    m_job->request = request;
    SetEvent(m_job->wake.Get());
    const DWORD start = GetTickCount();
    while (!IsAnswered(kZyvScriptTimeLimitMs)) {
        // The user's time is not the script's, up to a point.
        if (m_job->IsWaitingForUser() && GetTickCount() - start < kZyvScriptUserTimeLimitMs)
            continue;
        // Even an engine that did stop the script would spend the whole time again on the next call.
        m_bTimedOut = true;
        m_job->site->Interrupt();
        if (!IsAnswered(kUnwindTimeMs))
            Abandon();
        return kZyvScriptTimedOut;
    }
    return m_job->result;
}

bool CZyvProxyScriptThread::IsAnswered(DWORD milliseconds) const {
    return WaitForSingleObject(m_job->done.Get(), milliseconds) == WAIT_OBJECT_0;
}

void CZyvProxyScriptThread::Abandon() {
    SetThreadPriority(m_thread.Get(), THREAD_PRIORITY_IDLE);
    m_job->request = kQuit;
    SetEvent(m_job->wake.Get());
    m_job->Release();
    m_job = nullptr;
}

DWORD WINAPI CZyvProxyScriptThread::Serve(void* parameter) {
    auto* job = static_cast<Job*>(parameter);
    const HMODULE module = job->module;
    {
        const CZyvOleInit ole;
        for (;;) {
            WaitForSingleObject(job->wake.Get(), INFINITE);
            if (job->request == kQuit)
                break;
            job->result = Answer(*job);
            SetEvent(job->done.Get());
        }
        job->site->Stop();
    }
    job->Release();
    FreeLibraryAndExitThread(module, 0);
}

HRESULT CZyvProxyScriptThread::Answer(Job& job) {
    if (job.request == kStart)
        return job.site->Start(job.script);
    return job.site->CallFindProxyForURL(job.url, job.host, job.answer);
}

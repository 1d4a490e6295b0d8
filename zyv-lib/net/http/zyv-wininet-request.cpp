#include "zyv-lib/net/http/zyv-wininet-request.h"

#include "zyv-lib/net/http/zyv-http-send.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <wincrypt.h>

namespace {

constexpr ZyvAssertSite kAffixWithoutFile{"zyv-http", 1790};

constexpr DWORD kRequestFlags =
    INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP |
    INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;

constexpr int kBodyTextLimit = 0x8000000;
constexpr int kStreamingThreshold = 0x20000;
constexpr int kBlockSize = 0x8000;

void CloseCertificateStore(HCERTSTORE store) {
    CertCloseStore(store, 0);
}

} // namespace

bool CZyvWinInetRequest::KeepsCookies() const {
    // WinINet keeps each site's cookies apart by itself, but would send them on from https to http.
    return m_connection.cookies.enabled && !m_connection.leftTls;
}

bool CZyvWinInetRequest::Open(const CZyvStringA& method, const CZyvStringA& target) {
    DWORD flags = kRequestFlags;
    if (!KeepsCookies())
        flags |= INTERNET_FLAG_NO_COOKIES;
    if (m_connection.origin.https)
        flags |= INTERNET_FLAG_SECURE;

    const wchar_t* acceptTypes[] = {L"*/*", nullptr};
    const CZyvString verb(method);
    const CZyvString object(target);
    m_handle.Attach(HttpOpenRequestW(m_connection.winInet.GetConnectHandle(), verb, object, nullptr, nullptr,
                                     acceptTypes, flags, reinterpret_cast<DWORD_PTR>(&m_connection)));
    return m_handle || ZyvWinInetErrorText(m_code, m_error);
}

bool CZyvWinInetRequest::SendFile(const CZyvString& lines, CZyvHttpUploadSource& source) {
    if (!BeginStreaming(lines, m_response.GetContentLength()))
        return true;
    const auto writeBlock = [this](std::string_view block) { return Write(block); };
    if (!Write(m_response.bodyPrefix.View()) ||
        !ZyvHttpSendBlocks(source, m_response, m_connection.callback, writeBlock, m_code, m_error) ||
        !Write(m_response.bodySuffix.View()))
        return false;
    EndStreaming();
    return true;
}

bool CZyvWinInetRequest::SendText(const CZyvString& lines, const CZyvStringA& text) {
    if (!lines.IsEmpty() && !HttpAddRequestHeadersW(GetHandle(), lines, lines.GetLength(),
                                                    HTTP_ADDREQ_FLAG_ADD | HTTP_ADDREQ_FLAG_REPLACE))
        return ZyvWinInetErrorText(m_code, m_error);
    ZyvVerify(m_response.uploadSource || (m_response.bodyPrefix.IsEmpty() && m_response.bodySuffix.IsEmpty()),
              kAffixWithoutFile);
    if (text.GetLength() >= kBodyTextLimit)
        return ZyvNetFail(m_code, m_error, kZyvNetBadInput, L"string too long to upload");
    if (text.GetLength() >= kStreamingThreshold)
        return SendTextInBlocks(lines, text);

    char* bytes = text.IsEmpty() ? nullptr : const_cast<char*>(text.GetString());
    RecordSend(
        HttpSendRequestW(GetHandle(), ZyvNullIfEmpty(lines), lines.GetLength(), bytes, text.GetLength()));
    return true;
}

bool CZyvWinInetRequest::SendTextInBlocks(const CZyvString& lines, const CZyvStringA& text) {
    if (!BeginStreaming(lines, text.GetLength()))
        return true;
    for (int offset = 0; offset < text.GetLength(); offset += kBlockSize) {
        if (!Write(text.View().substr(offset, kBlockSize)) ||
            !CZyvProgressCallback::Progress(m_connection.callback, kZyvProgressSent, offset,
                                            m_response.reportProgress, m_code, m_error))
            return false;
    }
    EndStreaming();
    return true;
}

bool CZyvWinInetRequest::BeginStreaming(const CZyvString& lines, int64_t length) {
    INTERNET_BUFFERSW buffers{};
    buffers.dwStructSize = sizeof buffers;
    buffers.lpcszHeader = ZyvNullIfEmpty(lines);
    buffers.dwHeadersLength = lines.GetLength();
    buffers.dwBufferTotal = static_cast<DWORD>(length);
    return RecordSend(HttpSendRequestExW(GetHandle(), &buffers, nullptr, HSR_INITIATE,
                                         reinterpret_cast<DWORD_PTR>(&m_connection)));
}

bool CZyvWinInetRequest::Write(std::string_view bytes) {
    return bytes.empty() || CZyvHttpConnection::WriteWinInet(GetHandle(), bytes.data(), bytes.size(),
                                                             m_written, m_code, m_error);
}

void CZyvWinInetRequest::EndStreaming() {
    RecordSend(HttpEndRequestW(GetHandle(), nullptr, 0, 0));
}

bool CZyvWinInetRequest::RecordSend(bool bSent) {
    if (bSent) {
        m_sendError = ERROR_SUCCESS;
        return true;
    }
    const DWORD errorNumber = GetLastError();
    m_sendError = errorNumber != ERROR_SUCCESS ? errorNumber : ERROR_INTERNET_INTERNAL_ERROR;
    return ZyvWinInetErrorText(m_code, m_error);
}

bool CZyvWinInetRequest::OfferClientCertificates() {
    const CZyvHolder<HCERTSTORE, CloseCertificateStore> store(CertOpenSystemStoreW(0, L"MY"));
    if (!store)
        return ZyvNetFail(m_code, m_error, kZyvNetServerAuth, ZyvGetLastErrorText());
    for (PCCERT_CONTEXT certificate = nullptr;
         (certificate = CertEnumCertificatesInStore(store.Get(), certificate));) {
        if (!InternetSetOptionW(GetHandle(), INTERNET_OPTION_CLIENT_CERT_CONTEXT,
                                const_cast<CERT_CONTEXT*>(certificate), sizeof *certificate))
            m_connection.Log(kZyvLogInfo, ZyvWinInetLastErrorText());
    }
    return true;
}

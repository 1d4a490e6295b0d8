#pragma once

#include "zyv-lib/net/http/zyv-http-connection.h"

// One WinINet request handle, and the ways to send its body. Every member that gives false has filled code
// and text, and ends the exchange.
class CZyvWinInetRequest {
public:
    CZyvWinInetRequest(CZyvHttpConnection& connection, const CZyvHttpResponse& response, int& code,
                       CZyvString& error)
        : m_connection(connection), m_response(response), m_code(code), m_error(error) {}

    // WinINet is told to leave redirects to the exchange.
    bool Open(const CZyvStringA& method, const CZyvStringA& target);
    // Must come before the connection's handles close: those take this one along, and its value is reused.
    void Close() { m_handle.Close(); }
    HINTERNET GetHandle() const { return m_handle.Get(); }
    // Whether WinINet stores the cookies of the answers, and sends them.
    bool KeepsCookies() const;

    // These are also true when WinINet refused to send or finish the request, since there may be an answer
    // all the same. GetSendError then tells why, and the error text says it in words.
    bool SendFile(const CZyvString& lines, CZyvHttpUploadSource& source);
    bool SendText(const CZyvString& lines, const CZyvStringA& text);
    DWORD GetSendError() const { return m_sendError; }

    // Sets the certificates of the user's "MY" store on the request.
    bool OfferClientCertificates();

private:
    bool SendTextInBlocks(const CZyvString& lines, const CZyvStringA& text);
    bool BeginStreaming(const CZyvString& lines, int64_t length);
    bool Write(std::string_view bytes);
    void EndStreaming();
    // Gives `bSent` back.
    bool RecordSend(bool bSent);

    CZyvHttpConnection& m_connection;
    const CZyvHttpResponse& m_response;
    int& m_code;
    CZyvString& m_error;
    CZyvWinInetHandle m_handle;
    DWORD m_sendError = ERROR_SUCCESS;
    int64_t m_written = 0;
};

#include "zyv-lib/net/http/zyv-wininet-following.h"

#include "zyv-lib/net/http/zyv-http-parse.h"
#include "zyv-lib/net/http/zyv-http-receive.h"
#include "zyv-lib/net/http/zyv-http-status.h"

bool CZyvWinInetFollowingAnswer::ReadHead() {
    // WinINet read the first of them.
    for (int interim = 1; ZyvHttpIsInterim(m_response.status); ++interim) {
        if (interim > kZyvMaxInterimAnswers)
            return ZyvNetFail(m_code, m_error, kZyvNetProtocol, kZyvTooManyInterim, kZyvMaxInterimAnswers);
        if (!ReadOneHead())
            return false;
    }
    return true;
}

bool CZyvWinInetFollowingAnswer::ReadOneHead() {
    int64_t& length = m_response.body.length;
    bool bClose; // WinINet's own connection is none of ours
    if (!ZyvHttpReadStatus(m_source, length, m_response.headers, m_response.status, m_response.statusText,
                           bClose, m_code, m_error))
        return false;
    if (ZyvHttpHasNoBody(m_response.status))
        length = 0;
    return true;
}

bool CZyvWinInetFollowingAnswer::ReadBody(CZyvHttpConnection& connection, const CZyvString& path,
                                          CZyvTime& lastActivity) {
    CZyvHttpBody& body = m_response.body;
    if (!path.IsEmpty())
        return connection.ReceiveBodyToFile(m_source, path, m_response, lastActivity, m_code, m_error);
    if (!ZyvHttpReceiveBody(m_source, true, body.length, body.memoryText, m_code, m_error))
        return false;
    body.length = body.memoryText.GetLength();
    return true;
}

#include "zyv-lib/net/http/zyv-wininet-byte-source.h"

#include "zyv-lib/net/http/zyv-wininet.h"

#include <algorithm>

namespace {

constexpr int64_t kBlockSize = 0x8000;

} // namespace

bool CZyvWinInetByteSource::Read(int64_t maxCount, std::string_view& block, bool& bClosed, int& code,
                                 CZyvString& error) {
    block = {};
    bClosed = false;
    const DWORD wanted = static_cast<DWORD>(std::clamp<int64_t>(maxCount, 1, kBlockSize));
    if (m_buffer.size() < wanted)
        m_buffer.resize(wanted);
    DWORD count = 0;
    if (!InternetReadFile(m_request, m_buffer.data(), wanted, &count))
        return ZyvWinInetErrorText(code, error);
    bClosed = count == 0;
    block = {m_buffer.data(), count};
    return true;
}

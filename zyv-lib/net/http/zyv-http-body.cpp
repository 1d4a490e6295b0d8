#include "zyv-lib/net/http/zyv-http-body.h"

#include "zyv-lib/net/http/zyv-http-receive.h"
#include "zyv-lib/portable/io/zyv-file.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

constexpr int64_t kDrainPieceSize = 0x20000;

CZyvStringA DescribeLength(int64_t length) {
    switch (length) {
    case CZyvHttpBody::kUnknownLength: return "[unknown]";
    case CZyvHttpBody::kChunkedLength: return "[chunked]";
    default: return ZyvFormatted("%lld", length);
    }
}

} // namespace

void CZyvHttpBody::Empty() {
    if (std::exchange(temporaryFile, false))
        ZyvDeleteFileQuiet(std::exchange(filePath, {}));
    length = 0;
    memoryText.Empty();
    complete = false;
}

void CZyvHttpBody::SetMemoryText(const CZyvStringA& text) {
    const CZyvStringA kept = text; // it may be our own
    Empty();
    filePath.Empty();
    memoryText = kept;
    length = kept.GetLength();
    complete = true;
}

bool CZyvHttpBody::Drain(CZyvSocket& socket, int& code, CZyvString& error) {
    if (length == 0 || complete)
        return true;
    CZyvSocketByteSource source(socket);
    for (int64_t left = length; left > 0;) {
        const int64_t piece = IsByteCount(left) ? std::min(left, kDrainPieceSize) : left;
        if (!ZyvHttpReceiveBody(source, true, piece, memoryText, code, error))
            return false;
        left -= piece;
    }
    complete = true;
    return true;
}

CZyvStringA CZyvHttpBody::Describe() const {
    if (length == 0)
        return "[empty]";
    const CZyvStringA shownLength = DescribeLength(length);
    if (!complete)
        return "not-complete len=" + shownLength;
    if (memoryText.GetLength() == length)
        return "complete-in-memory[" + shownLength + "]";
    if (!filePath.IsEmpty())
        return "complete-in-file[" + shownLength + "-" + CZyvStringA(filePath) + "]";
    return "? len=" + shownLength;
}

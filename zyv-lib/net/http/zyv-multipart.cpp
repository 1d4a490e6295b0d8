#include "zyv-lib/net/http/zyv-multipart.h"

#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

// The delimiter and the header lines that every part has.
CZyvStringA MakePartHead(const CZyvStringA& boundary, const CZyvStringA& contentType,
                         const CZyvStringA& disposition) {
    CZyvStringA head = "--" + boundary + "\r\n";
    if (!disposition.IsEmpty())
        head += "content-disposition: " + disposition + "\r\n";
    return head + "Content-Type: " + contentType + "\r\n";
}

} // namespace

bool ZyvMultipartMakeBoundary(CZyvStringA& boundary) {
    boundary = ZyvNewGuidString();
    return true;
}

bool ZyvMultipartWriteText(CZyvFileHandle& file, const CZyvStringA& boundary, const CZyvStringA& contentType,
                           const CZyvStringA& disposition, const CZyvStringA& text, int& code,
                           CZyvString& error) {
    return file.WriteString(MakePartHead(boundary, contentType, disposition) + "\r\n" + text + "\r\n", code,
                            error);
}

bool ZyvMultipartWriteFile(CZyvFileHandle& file, const CZyvStringA& boundary, const CZyvStringA& contentType,
                           const CZyvStringA& disposition, const CZyvString& path, int& code,
                           CZyvString& error) {
    const CZyvStringA head =
        MakePartHead(boundary, contentType, disposition) + "Content-Transfer-Encoding: binary\r\n\r\n";
    return file.WriteString(head, code, error) && ZyvCopyFile(file, path, code, error) &&
           file.WriteString("\r\n", code, error);
}

bool ZyvMultipartWriteEnd(CZyvFileHandle& file, const CZyvStringA& boundary, int& code, CZyvString& error) {
    return file.WriteString("--" + boundary + "--\r\n", code, error);
}

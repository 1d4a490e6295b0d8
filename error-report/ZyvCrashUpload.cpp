#include "error-report/ZyvCrashUpload.h"

#include "zyv-lib/net/http/zyv-http-fetch.h"
#include "zyv-lib/net/http/zyv-multipart.h"

namespace {

// The endpoint gets the low byte of each unit, unless that byte would end the name, the line or the text.
CZyvStringA NarrowFileName(const CZyvString& path) {
    CZyvStringA name;
    for (const wchar_t unit : path.View()) {
        const char byte = static_cast<char>(unit);
        name += byte == '"' || byte == '\r' || byte == '\n' || byte == '\0' ? '_' : byte;
    }
    return name;
}

bool WriteForm(const CZyvString& formPath, const CZyvStringA& boundary, const CZyvStringA& name,
               const CZyvString& zipPath, int& code, CZyvString& error) {
    const CZyvStringA dumpDisposition =
        "form-data; name=\"dump\"; filename=\"" + NarrowFileName(zipPath) + "\"";
    CZyvFileHandle file;
    return ZyvOpenFileForWrite(formPath, file, false, code, error) &&
           ZyvMultipartWriteText(file, boundary, "text/plain", "form-data; name=\"name\"", name, code,
                                 error) &&
           ZyvMultipartWriteFile(file, boundary, "application/octet-stream", dumpDisposition, zipPath, code,
                                 error) &&
           ZyvMultipartWriteEnd(file, boundary, code, error) && file.CloseChecked(code, error);
}

} // namespace

bool ZyvUploadCrashDump(const CZyvStringA& name, const CZyvStringA& host, const CZyvStringA& path,
                        const CZyvString& zipPath, CZyvStringA& responseBody, int& code, CZyvString& error,
                        CZyvProgressCallback* progress) {
    CZyvStringA boundary;
    CZyvHttpUploadSource form;
    if (!ZyvMultipartMakeBoundary(boundary) || !ZyvGetTempFileName(L"mwcrash", form.filePath, code, error) ||
        !WriteForm(form.filePath, boundary, name, zipPath, code, error))
        return false;

    CZyvHttpResponse response;
    response.requestHeaders = "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    response.uploadSource = &form;
    response.reportProgress = progress != nullptr;
    CZyvHttpRequest request;
    request.url = CZyvString("http://" + host + path);
    if (!ZyvHttpFetchUrl(response, request, "POST", progress, code, error))
        return false;
    responseBody = response.body.memoryText;
    return true;
}

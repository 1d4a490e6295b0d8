// Reading an answer's head in which one name comes on every line, as challenges and cookies may: 1,000 lines
// against 100, of about 230 bytes each. The values are joined, so that time that grew with the square of the
// count would show here.
#include "bench/measure.h"
#include "bench/rows.h"
#include "zyv-lib/net/http/zyv-http-parse.h"

#include <string>

namespace {

CZyvStringA MakeHead(int lineCount) {
    std::string text = "HTTP/1.1 401 Unauthorized\r\n";
    for (int i = 0; i < lineCount; ++i)
        text += "WWW-Authenticate: Basic realm=\"" + std::string(200, 'r') + std::to_string(i) + "\"\r\n";
    return CZyvStringA((text + "\r\n").c_str());
}

void Parse(const CZyvStringA& head, int repeats) {
    for (int i = 0; i < repeats; ++i) {
        CZyvStringA statusLine;
        CZyvHttpHeaderMap headers;
        int64_t length;
        bool bFatal;
        CZyvString error;
        Expect(ZyvHttpParseRawHeaders(head, statusLine, headers, length, bFatal, error) &&
                   headers.GetCount() == 1,
               "a head was not read");
    }
}

} // namespace

void BenchHead() {
    const CZyvStringA many = MakeHead(kZyvMaxHeadLines);
    const CZyvStringA few = MakeHead(kZyvMaxHeadLines / 10);
    Report("head-scale", TimeRatio([&] { Parse(many, 20); }, [&] { Parse(few, 20); }), 15);
}

#include "zyv-lib/net/http/zyv-http-parse.h"

#include <doctest/doctest.h>

#include <string>

namespace {

struct Head {
    explicit Head(const std::string& lines) {
        const std::string text = "HTTP/1.1 200 OK\r\n" + lines + "\r\n";
        bOk = ZyvHttpParseRawHeaders(text.c_str(), statusLine, response.headers, length, bFatal, error);
    }

    CZyvHttpResponse response;
    CZyvStringA statusLine;
    int64_t length = 0;
    CZyvString error;
    bool bFatal = false;
    bool bOk;
};

} // namespace

TEST_CASE("headers are folded, trimmed and joined, and those of the transfer stay out of the map") {
    const Head head("Set-Cookie: \t a=1; \r\nSET-COOKIE:b=2 \t\nX: ; ;\r\r\nContent-Length: 12 \r\n"
                    "Connection: close\r\nProxy-Connection: x\r\nTransfer-Encoding: chunked\r\n"
                    "Y: a\r\nY: ;\r\nY: b;\r\n");
    REQUIRE(head.bOk);
    CHECK(head.statusLine == "HTTP/1.1 200 OK");
    CHECK(head.response.GetHeader("set-cookie") == "a=1; b=2");
    CHECK(head.response.GetHeader("x") == "");
    CHECK(head.response.GetHeader("y") == "a; b");
    CHECK(head.response.headers.GetCount() == 3);
    CHECK(head.length == 12);
}

TEST_CASE("a head is taken up to its limits, and refused beyond them") {
    CHECK(Head("").length == CZyvHttpBody::kUnknownLength);
    CHECK(Head("Content-Length: 9223372036854775805\r\n").length == 9223372036854775805);
    CHECK(Head("x:" + std::string(8188, 'v') + "\r\n").bOk);

    // The status line, a line of 8190 bytes, and the empty line at the end: the head has its largest size.
    const std::string line = "x:" + std::string(8188, 'v') + "\r\n";
    const std::string fill = [&] {
        std::string text;
        while (text.size() + line.size() < kZyvMaxHeadBytes - 17 - 2)
            text += line;
        return text + "y:" + std::string(kZyvMaxHeadBytes - 17 - 2 - text.size() - 4, 'v') + "\r\n";
    }();
    CHECK(Head(fill).bOk);

    // Some faults leave the framing in doubt, and end even an answer that WinINet has framed already.
    const struct {
        std::string lines;
        const char* text;
        bool bFatal;
    } cases[] = {
        {"x:" + std::string(8189, 'v'), "line too long", false},
        {"x: 1\ry", "No LF after CR at the end of line of HTTP header", false},
        {"No Colon", "Bad HTTP header line: 'no colon'", false},
        {"Content-Length : 1", "Bad HTTP header line: 'content-length : 1'", true},
        {"X\t: 1", "Bad HTTP header line: 'x\t: 1'", true},
        {"Content-Length: 1\r\nContent-Length: 1", "Duplicate Content-Length line in HTTP header", true},
        {"Content-Length: -1", "Bad Content-Length HTTP header: -1", true},
        {"Content-Length: 1 2", "Bad Content-Length HTTP header: 1 2", true},
        {"Content-Length: 9223372036854775806", "Bad Content-Length HTTP header: 9223372036854775806", true},
        {"Content-Length: 18446744073709551617", "Bad Content-Length HTTP header: 18446744073709551617",
         true},
        {fill + "z", "HTTP header longer than 307200 bytes", true},
    };
    for (const auto& [lines, text, bFatal] : cases) {
        INFO(lines.substr(0, 50));
        const Head head(lines + "\r\n");
        CHECK_FALSE(head.bOk);
        CHECK(head.error == text);
        CHECK(head.bFatal == bFatal);
    }
}

TEST_CASE("a chunk size is plain hexadecimal, with a digit, and below the reserved lengths") {
    constexpr int64_t kRefused = -1;
    const struct {
        std::string line;
        int64_t size;
    } cases[] = {
        {"1A", 26},
        {"1a ;x", 26},
        {"0", 0},
        {"", kRefused},
        {" 5", kRefused},
        {"\t", kRefused},
        {"7ffffffffffffffd", 0x7ffffffffffffffd},
        {"7ffffffffffffffe", kRefused},
        {"10000000000000005", kRefused},
        {"1a;x=1", kRefused},
    };
    for (const auto& [line, expected] : cases) {
        INFO(line);
        int64_t size = 0;
        int code = 0;
        CZyvString error;
        if (ZyvHttpParseChunkSize(line.c_str(), size, code, error)) {
            CHECK(size == expected);
        } else {
            CHECK(expected == kRefused);
            CHECK(code == 7);
            CHECK(error == ("bad chunk length: " + line).c_str());
        }
    }
}

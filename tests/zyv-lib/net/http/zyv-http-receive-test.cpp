#include "zyv-lib/net/http/zyv-http-receive.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <string>

namespace {

// Hands out its bytes at most three at a time, so that a reader meets every line and chunk split across
// reads; closed once they are all read.
class CPiecemealSource final : public CZyvHttpByteSource {
public:
    explicit CPiecemealSource(std::string bytes) : m_bytes(std::move(bytes)) {}

    bool Read(int64_t maxCount, std::string_view& block, bool& bClosed, int&, CZyvString&) override {
        const size_t count =
            std::min<size_t>({3, static_cast<size_t>(maxCount), m_bytes.size() - m_position});
        bClosed = count == 0;
        block = std::string_view(m_bytes).substr(m_position, count);
        m_position += count;
        return true;
    }

private:
    std::string m_bytes;
    size_t m_position = 0;
};

} // namespace

TEST_CASE("a chunk is read with its lines, and the last one reads empty") {
    const std::string twentySix = "abcdefghijklmnopqrstuvwxyz";
    const struct {
        std::string bytes;
        std::string data; // of the first chunk, when it is read
        int code;         // 0 when it is read
        std::string error;
    } cases[] = {
        {"5\r\nhello\r\n0\r\n\r\n", "hello", 0, ""},
        {"1A\r\n" + twentySix + "\r\n", twentySix, 0, ""},
        {"1a \r\n" + twentySix + "\r\n", twentySix, 0, ""},
        {"0\r\n\r\n", "", 0, ""},
        {"1a;x=1\r\n", "", 7, "bad chunk length: 1a;x=1"},
        {"5\r\nhelloX\r\n", "", 7, "bad chunk closing: X"},
        {"40000000\r\n", "", 5, "chunk too long: 1073741824"},
        {"5\r\nhel", "", 3, "socket closed while receiving message body"},
        {"5\r\nhello", "", 3, "socket closed while receiving chunked content"},
        {"", "", 3, "socket closed while receiving chunked content"},
    };
    for (const auto& [bytes, data, expectedCode, expectedError] : cases) {
        CAPTURE(bytes);
        CPiecemealSource source(bytes);
        CZyvStringA chunk("left from before");
        int code = 0;
        CZyvString error;
        const bool bRead = ZyvHttpReadChunk(source, chunk, code, error);
        CHECK(bRead == (expectedCode == 0));
        if (bRead) {
            CHECK(std::string(chunk.View()) == data);
        } else {
            CHECK(code == expectedCode);
            CHECK(error == expectedError.c_str());
        }
    }
}

TEST_CASE("the zero chunk's closing line must be empty: a trailer ends the body with an error") {
    CPiecemealSource source("5\r\nhello\r\n0\r\nTrailer: 1\r\n\r\n");
    CZyvStringA chunk;
    int code = 0;
    CZyvString error;
    REQUIRE(ZyvHttpReadChunk(source, chunk, code, error));
    CHECK(std::string(chunk.View()) == "hello");
    CHECK_FALSE(ZyvHttpReadChunk(source, chunk, code, error));
    CHECK(code == 7);
    CHECK(error == L"bad chunk closing: Trailer: 1");
}

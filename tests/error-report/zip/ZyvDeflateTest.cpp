#include <doctest/doctest.h>

#include "error-report/zip/ZyvDeflate.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct Source final : CZyvByteSource {
    Source(const Bytes& bytes, size_t size) : rest(bytes), pieceSize(size) {}

    bool Read(std::span<uint8_t> buffer, size_t& count) override {
        count = std::min({buffer.size(), rest.size(), pieceSize});
        std::ranges::copy(rest.first(count), buffer.begin());
        rest = rest.subspan(count);
        return count > 0 || !bFailsAtEnd;
    }

    std::span<const uint8_t> rest;
    size_t pieceSize;
    bool bFailsAtEnd = false;
};

struct Sink final : CZyvByteSink {
    bool Write(std::span<const uint8_t> more) override {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return !bFails;
    }

    Bytes bytes;
    bool bFails = false;
};

Bytes Inflate(Bytes packed, size_t size) {
    Bytes bytes(size + 1);
    z_stream stream{};
    REQUIRE(inflateInit2(&stream, -MAX_WBITS) == Z_OK);
    stream.next_in = packed.data();
    stream.avail_in = packed.size();
    stream.next_out = bytes.data();
    stream.avail_out = bytes.size();
    CHECK(inflate(&stream, Z_FINISH) == Z_STREAM_END);
    CHECK(stream.avail_in == 0);
    bytes.resize(stream.total_out);
    inflateEnd(&stream);
    return bytes;
}

// Compresses, and checks that zlib reads the same bytes back.
Bytes RoundTrip(const Bytes& bytes, int level = 8, size_t pieceSize = SIZE_MAX) {
    static const auto deflate = std::make_unique<CZyvDeflate>();
    Source source(bytes, pieceSize);
    Sink sink;
    REQUIRE(deflate->Compress(source, sink, level));
    CHECK((Inflate(sink.bytes, bytes.size()) == bytes));
    return sink.bytes;
}

Bytes Noise(size_t size, unsigned alphabet = 256) {
    std::mt19937 random(size);
    Bytes bytes(size);
    std::ranges::generate(bytes, [&] { return random() % alphabet; });
    return bytes;
}

Bytes Repeat(const Bytes& piece, int times) {
    Bytes bytes;
    while (times-- > 0)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

} // namespace

TEST_CASE("each block takes the shortest of the three forms") {
    const auto firstBlockType = [](const Bytes& bytes) { return (RoundTrip(bytes)[0] >> 1) & 3; };
    CHECK(RoundTrip({}) == Bytes{0x03, 0x00});
    CHECK(firstBlockType(Noise(5000)) == 0);
    CHECK(firstBlockType(Noise(20, 128)) == 1);
    CHECK(firstBlockType(Noise(5000, 16)) == 2);
    CHECK(RoundTrip(Noise(200'000)).size() < 200'100);
}

TEST_CASE("a repeat is found at the window's far edge, across slides, and not beyond it") {
    CHECK(RoundTrip(Repeat(Noise(32768), 6)).size() < 35'000);
    CHECK(RoundTrip(Repeat(Noise(32769), 3)).size() > 3 * 32769);
    CHECK(RoundTrip(Bytes(1 << 20, 0)).size() < 1100);
}

TEST_CASE("seeded mixes of noise and repeats read back at every level, however the input arrives") {
    std::mt19937 random(7);
    for (int round = 0; round < 32; ++round) {
        Bytes bytes = Noise(1 + random() % 100, 2 + random() % 255);
        for (const size_t size = random() % 150'000; bytes.size() < size;) {
            const size_t distance = 1 + random() % std::min<size_t>(bytes.size(), 40'000);
            for (size_t length = random() % (2u << random() % 9); length > 0; --length)
                bytes.push_back(bytes[bytes.size() - distance]);
            for (size_t length = random() % (1 + round); length > 0; --length)
                bytes.push_back(random());
        }
        CAPTURE(round);
        RoundTrip(bytes, 1 + round % 8, round % 3 == 0 ? 1 + random() % 500 : SIZE_MAX);
    }
}

TEST_CASE("counts that would give words of 23 bits still give a complete code within the limit") {
    std::vector<uint32_t> fibonacci{1, 1};
    while (fibonacci.size() < 24)
        fibonacci.push_back(fibonacci.end()[-1] + fibonacci.end()[-2]);
    for (const unsigned limit : {7u, 15u}) {
        const auto code = CZyvHuffmanCode::ForCounts(fibonacci, limit);
        unsigned space = 0;
        for (const unsigned length : code.GetUsedLengths()) {
            REQUIRE((length >= 1 && length <= limit));
            space += 1u << (limit - length);
        }
        CHECK(space == 1u << limit);
    }
}

TEST_CASE("a bad level, a failed read and a failed write fail the stream") {
    const auto deflate = std::make_unique<CZyvDeflate>();
    const Bytes bytes = Noise(100);
    Source source(bytes, SIZE_MAX);
    Sink sink;
    for (const int level : {0, 9}) {
        CHECK_FALSE(deflate->Compress(source, sink, level));
        CHECK(std::string_view(deflate->GetFailure()) == "bad pack level");
    }
    SUBCASE("read") {
        source.bFailsAtEnd = true;
    }
    SUBCASE("write") {
        sink.bFails = true;
    }
    CHECK_FALSE(deflate->Compress(source, sink, 8));
}

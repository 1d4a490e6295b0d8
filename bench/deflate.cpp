// Our compressor against zlib at level 8, on real text (OpenSSL's headers) and real machine code (this
// program).
#include "bench/measure.h"
#include "bench/rows.h"
#include "error-report/zip/ZyvDeflate.h"
#include "tests/support/temp-folder.h"
#include "stand-ins/browser/browser.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <zlib.h>

namespace {

constexpr int kLevel = 8;

struct Source final : CZyvByteSource {
    explicit Source(std::string_view bytes) : rest(bytes) {}

    bool Read(std::span<uint8_t> buffer, size_t& count) override {
        count = rest.copy(reinterpret_cast<char*>(buffer.data()), buffer.size());
        rest.remove_prefix(count);
        return true;
    }

    std::string_view rest;
};

struct Sink final : CZyvByteSink {
    bool Write(std::span<const uint8_t> more) override {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return true;
    }

    std::vector<uint8_t> bytes;
};

size_t DeflateWithOurs(const std::string& data) {
    Source source(data);
    Sink sink;
    sink.bytes.reserve(data.size());
    Expect(std::unique_ptr<CZyvDeflate>(new CZyvDeflate)->Compress(source, sink, kLevel),
           "our Deflate failed");
    return sink.bytes.size();
}

size_t DeflateWithZlib(std::string& data) {
    constexpr int kDefaultMemoryLevel = 8;
    const auto output = std::make_unique_for_overwrite<Bytef[]>(data.size());
    z_stream stream{};
    deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, kDefaultMemoryLevel, Z_DEFAULT_STRATEGY);
    stream.next_in = reinterpret_cast<Bytef*>(data.data());
    stream.avail_in = stream.avail_out = data.size();
    stream.next_out = output.get();
    Expect(deflate(&stream, Z_FINISH) == Z_STREAM_END, "zlib failed");
    deflateEnd(&stream);
    return stream.total_out;
}

std::string ReadText() {
    std::string text;
    for (const auto& header : std::filesystem::directory_iterator(BENCH_TEXT_FOLDER))
        text += ReadWholeFile(header);
    return text;
}

} // namespace

// Each row is the worse of the two kinds of data.
void BenchDeflate() {
    double timeRatio = 0;
    double sizeRatio = 0;
    for (std::string data : {ReadText(), ReadWholeFile(standin::PathOfModule())}) {
        double ourSize = 0;
        double peerSize = 0;
        timeRatio = std::max(timeRatio, TimeRatio([&] { ourSize = DeflateWithOurs(data); },
                                                  [&] { peerSize = DeflateWithZlib(data); }));
        sizeRatio = std::max(sizeRatio, ourSize / peerSize);
    }
    Report("deflate-time", timeRatio, 1.0);
    Report("deflate-size", sizeRatio, 1.01);
}

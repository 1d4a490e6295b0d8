#pragma once

#include "error-report/zip/ZyvDeflateFormat.h"

#include <array>

// A cursor in the compressor's input, and an index of the 32 KB behind it in which matches are found.
//
// Places that begin with the same four bytes are chained, nearest first. Three bytes repeat so often that
// chaining them would mostly cost time, and only a near repeat saves bits; so for them the index keeps just
// the latest place.
class CZyvDeflateWindow {
public:
    void Start(CZyvByteSource& source, CZyvDeflateStatus& status);

    // Reads on, if needed, until a whole match lies ahead. False at the end of the input.
    bool Fill() {
        if (GetLookahead() < kDeflateMaxMatch && !m_bSourceEnded)
            SlideAndRead();
        return GetLookahead() > 0;
    }

    unsigned GetLookahead() const { return m_end - m_cursor; }
    void Advance(unsigned count) { m_cursor += count; }
    uint8_t GetLastPassedByte() const { return m_bytes[m_cursor - 1]; }
    // The bytes behind the cursor that are still held: the last 32 KB at least.
    std::span<const uint8_t> GetPassedBytes() const { return {m_bytes.data(), m_cursor}; }

    // The longest match at the cursor that is longer than `toBeat`, among at most `maxTries` candidates.
    // One of `niceLength` ends the search.
    ZyvDeflateMatch FindMatch(unsigned toBeat, unsigned maxTries, unsigned niceLength);

private:
    static constexpr unsigned kChainHashBits = 16;
    static constexpr unsigned kShortHashBits = 14;

    // How far back the bytes at some place were last seen, if the hashes tell the truth.
    struct Candidates {
        uint32_t chainDistance;
        uint32_t shortDistance;
    };

    void SlideAndRead();
    Candidates IndexPlace(unsigned offset);
    Candidates IndexThroughCursor();

    CZyvByteSource* m_source = nullptr;
    CZyvDeflateStatus* m_status = nullptr;
    bool m_bSourceEnded = false;

    // Offsets into m_bytes.
    unsigned m_indexed = 0;
    unsigned m_cursor = 0;
    unsigned m_end = 0;
    // The index counts places from the start of the input, so that sliding leaves it as it is.
    uint32_t m_placeOfFirstByte = 0;

    std::array<uint8_t, 2 * kDeflateMaxDistance> m_bytes;
    std::array<uint32_t, 1 << kChainHashBits> m_chainHeads;
    std::array<uint32_t, 1 << kShortHashBits> m_shortHeads;
    std::array<uint16_t, kDeflateMaxDistance> m_chainSteps;
};

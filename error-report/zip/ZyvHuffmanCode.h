#pragma once

#include "error-report/zip/ZyvBitWriter.h"

// A canonical prefix code (RFC 1951, 3.2.2) over one of Deflate's alphabets.
class CZyvHuffmanCode {
public:
    static constexpr unsigned kMaxSymbols = 288;
    static constexpr unsigned kMaxLength = 15;

    // The code whose words have these lengths; 0 for a symbol without a word.
    explicit CZyvHuffmanCode(std::span<const uint8_t> lengths);
    // A short code for symbols that occur this often, with no word longer than `maxLength`.
    static CZyvHuffmanCode ForCounts(std::span<const uint32_t> counts, unsigned maxLength);

    // Whether the words fill the code space exactly, as readers require.
    bool IsComplete() const { return m_bComplete; }
    unsigned GetLength(unsigned symbol) const { return m_lengths[symbol]; }
    // The lengths up to the last symbol that has a word.
    std::span<const uint8_t> GetUsedLengths() const;
    uint32_t CountBits(std::span<const uint32_t> counts) const;

    void Put(CZyvBitWriter& writer, unsigned symbol) const { writer.Put(m_words[symbol], m_lengths[symbol]); }

private:
    std::array<uint8_t, kMaxSymbols> m_lengths{};
    std::array<uint16_t, kMaxSymbols> m_words{}; // reversed: a word is sent from its highest bit down
    bool m_bComplete = false;
};

#pragma once

#include "error-report/zip/ZyvHuffmanCode.h"

// Collects the literals and matches of one Deflate block, and writes them in the shortest of the three forms.
class CZyvDeflateBlock {
public:
    void Clear();

    void AddLiteral(uint8_t byte) {
        m_tokens[m_tokenCount++] = {byte, 0};
        ++m_literalCounts[byte];
        ++m_inputSize;
    }
    void AddMatch(ZyvDeflateMatch match);
    bool IsFull() const { return m_tokenCount == m_tokens.size(); }

    // Writes the block and clears it. `recentInput` ends with the bytes that the block stands for; it may
    // lack the start of a block of more than 32 KB, for which storing is never the shortest form.
    void Write(CZyvBitWriter& writer, std::span<const uint8_t> recentInput, bool bFinal,
               CZyvDeflateStatus& status);

private:
    static constexpr size_t kMaxTokens = 16384;
    static constexpr size_t kLiteralSymbols = 286; // bytes, the end of the block, and match lengths
    static constexpr size_t kDistanceSymbols = 30;

    struct Token {
        uint16_t byteOrLength;
        uint16_t distance; // 0 for a literal
    };

    uint32_t CountTokenBits(const CZyvHuffmanCode& literalCode, const CZyvHuffmanCode& distanceCode) const;
    void PutTokens(CZyvBitWriter& writer, const CZyvHuffmanCode& literalCode,
                   const CZyvHuffmanCode& distanceCode) const;

    std::array<Token, kMaxTokens> m_tokens;
    size_t m_tokenCount = 0;
    size_t m_inputSize = 0;
    uint32_t m_extraBits = 0;
    std::array<uint32_t, kLiteralSymbols> m_literalCounts{};
    std::array<uint32_t, kDistanceSymbols> m_distanceCounts{};
};

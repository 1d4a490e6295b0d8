#pragma once

#include "error-report/zip/ZyvHuffmanCode.h"

// The start of a block with dynamic codes: the lengths of both codes' words, themselves run-length and
// Huffman coded (RFC 1951, 3.2.7).
class CZyvDeflateCodeTable {
public:
    CZyvDeflateCodeTable(const CZyvHuffmanCode& literalCode, const CZyvHuffmanCode& distanceCode);

    bool IsComplete() const { return m_code.IsComplete(); }
    uint32_t CountBits() const;
    void Put(CZyvBitWriter& writer) const;

private:
    // A length from 0 to 15, or a symbol that stands for a run.
    struct Item {
        uint8_t symbol;
        uint8_t extra;
        uint8_t extraBits;
    };

    void AddLengths(std::span<const uint8_t> lengths);
    void AddRun(uint8_t length, unsigned count);
    std::span<const Item> GetItems() const { return {m_items.data(), m_itemCount}; }
    CZyvHuffmanCode MakeCode(std::span<const uint8_t> literalLengths,
                             std::span<const uint8_t> distanceLengths);
    unsigned CountListedSymbols() const;

    std::array<Item, 2 * CZyvHuffmanCode::kMaxSymbols> m_items;
    size_t m_itemCount = 0;
    unsigned m_literalCount;
    unsigned m_distanceCount;
    CZyvHuffmanCode m_code;
};

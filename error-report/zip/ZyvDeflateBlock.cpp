#include "error-report/zip/ZyvDeflateBlock.h"

#include "error-report/zip/ZyvDeflateCodeTable.h"

#include <algorithm>
#include <bit>

namespace {

enum BlockType : uint32_t { kStored = 0, kFixedCodes = 1, kDynamicCodes = 2 };
constexpr unsigned kBlockHeaderBits = 3;
constexpr unsigned kMaxStoredSize = 0xFFFF;
constexpr unsigned kStoredSizeBits = 16;

constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kFirstLengthSymbol = 257;
constexpr unsigned kMaxMatchSymbol = 285;

// A length or distance as it is sent: a symbol for its range, and extra bits for its place in the range.
struct RangedValue {
    unsigned symbol;
    unsigned extraBits;
    unsigned extra;
};

// Both tables of RFC 1951, 3.2.5 follow one rule: the symbol tells a value's magnitude and its
// `leadingBits` highest bits.
constexpr RangedValue Split(unsigned value, unsigned leadingBits) {
    const unsigned extraBits = std::max<unsigned>(std::bit_width(value), leadingBits) - leadingBits;
    return {(extraBits << (leadingBits - 1)) + (value >> extraBits), extraBits,
            value & ((1u << extraBits) - 1)};
}

constexpr RangedValue SplitLength(unsigned length) {
    if (length == kDeflateMaxMatch)
        return {kMaxMatchSymbol, 0, 0};
    RangedValue value = Split(length - kDeflateMinMatch, 3);
    value.symbol += kFirstLengthSymbol;
    return value;
}
static_assert(SplitLength(kDeflateMaxMatch - 1).symbol == kMaxMatchSymbol - 1, "ct_init: length != 256");

constexpr RangedValue SplitDistance(unsigned distance) {
    return Split(distance - 1, 2);
}

// RFC 1951, 3.2.6.
CZyvHuffmanCode MakeFixedLiteralCode() {
    std::array<uint8_t, CZyvHuffmanCode::kMaxSymbols> lengths;
    lengths.fill(8);
    std::fill(&lengths[144], &lengths[256], 9);
    std::fill(&lengths[256], &lengths[280], 7);
    return CZyvHuffmanCode(lengths);
}

CZyvHuffmanCode MakeFixedDistanceCode() {
    std::array<uint8_t, 32> lengths;
    lengths.fill(5);
    return CZyvHuffmanCode(lengths);
}

uint32_t CountStoredBits(uint32_t startBit, size_t size) {
    const uint32_t padding = (8 - startBit % 8) % 8;
    return padding + 2 * kStoredSizeBits + 8 * size;
}

void PutStored(CZyvBitWriter& writer, std::span<const uint8_t> bytes) {
    writer.PadToByte();
    writer.Put(bytes.size(), kStoredSizeBits);
    writer.Put(bytes.size() ^ kMaxStoredSize, kStoredSizeBits);
    for (const uint8_t byte : bytes)
        writer.Put(byte, 8);
}

void PutRanged(CZyvBitWriter& writer, const CZyvHuffmanCode& code, RangedValue value) {
    code.Put(writer, value.symbol);
    writer.Put(value.extra, value.extraBits);
}

} // namespace

void CZyvDeflateBlock::Clear() {
    m_tokenCount = m_inputSize = m_extraBits = 0;
    m_literalCounts.fill(0);
    m_literalCounts[kEndOfBlock] = 1;
    m_distanceCounts.fill(0);
}

void CZyvDeflateBlock::AddMatch(ZyvDeflateMatch match) {
    m_tokens[m_tokenCount++] = {static_cast<uint16_t>(match.length), static_cast<uint16_t>(match.distance)};
    const RangedValue length = SplitLength(match.length);
    const RangedValue distance = SplitDistance(match.distance);
    ++m_literalCounts[length.symbol];
    ++m_distanceCounts[distance.symbol];
    m_extraBits += length.extraBits + distance.extraBits;
    m_inputSize += match.length;
}

void CZyvDeflateBlock::Write(CZyvBitWriter& writer, std::span<const uint8_t> recentInput, bool bFinal,
                             CZyvDeflateStatus& status) {
    const auto literalCode = CZyvHuffmanCode::ForCounts(m_literalCounts, CZyvHuffmanCode::kMaxLength);
    const auto distanceCode = CZyvHuffmanCode::ForCounts(m_distanceCounts, CZyvHuffmanCode::kMaxLength);
    const CZyvDeflateCodeTable table(literalCode, distanceCode);
    status.Check(literalCode.IsComplete() && distanceCode.IsComplete() && table.IsComplete(),
                 "inconsistent bit counts");
    const CZyvHuffmanCode fixedLiteralCode = MakeFixedLiteralCode();
    const CZyvHuffmanCode fixedDistanceCode = MakeFixedDistanceCode();

    const uint32_t startBit = writer.GetBitCount() + kBlockHeaderBits;
    const bool bCanStore = m_inputSize <= std::min(recentInput.size(), kMaxStoredSize);
    const uint32_t storedBits = bCanStore ? CountStoredBits(startBit, m_inputSize) : UINT32_MAX;
    const uint32_t fixedBits = CountTokenBits(fixedLiteralCode, fixedDistanceCode);
    const uint32_t dynamicBits = table.CountBits() + CountTokenBits(literalCode, distanceCode);
    const uint32_t fewestBits = std::min({storedBits, fixedBits, dynamicBits});

    const auto putHeader = [&](BlockType type) { writer.Put((type << 1) | bFinal, kBlockHeaderBits); };
    if (fewestBits == storedBits) {
        putHeader(kStored);
        PutStored(writer, recentInput.last(m_inputSize));
    } else if (fewestBits == fixedBits) {
        putHeader(kFixedCodes);
        PutTokens(writer, fixedLiteralCode, fixedDistanceCode);
    } else {
        putHeader(kDynamicCodes);
        table.Put(writer);
        PutTokens(writer, literalCode, distanceCode);
    }
    status.Check(writer.GetBitCount() - startBit == fewestBits, "bad compressed size");
    Clear();
}

uint32_t CZyvDeflateBlock::CountTokenBits(const CZyvHuffmanCode& literalCode,
                                          const CZyvHuffmanCode& distanceCode) const {
    return literalCode.CountBits(m_literalCounts) + distanceCode.CountBits(m_distanceCounts) + m_extraBits;
}

void CZyvDeflateBlock::PutTokens(CZyvBitWriter& writer, const CZyvHuffmanCode& literalCode,
                                 const CZyvHuffmanCode& distanceCode) const {
    for (const Token token : std::span(m_tokens).first(m_tokenCount)) {
        if (token.distance == 0) {
            literalCode.Put(writer, token.byteOrLength);
        } else {
            PutRanged(writer, literalCode, SplitLength(token.byteOrLength));
            PutRanged(writer, distanceCode, SplitDistance(token.distance));
        }
    }
    literalCode.Put(writer, kEndOfBlock);
}

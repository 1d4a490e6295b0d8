#include "error-report/zip/ZyvDeflateCodeTable.h"

#include <algorithm>

namespace {

struct RunSymbol {
    uint8_t symbol;
    uint8_t extraBits;
    unsigned minCount;

    unsigned MaxCount() const { return minCount + (1u << extraBits) - 1; }
};
constexpr RunSymbol kRepeatPrevious{16, 2, 3};
constexpr RunSymbol kFewZeros{17, 3, 3};
constexpr RunSymbol kManyZeros{18, 7, 11};

// A count in the table's head is sent as its excess over a minimum.
struct CountField {
    unsigned minimum;
    unsigned bits;
};
constexpr CountField kLiteralCount{257, 5};
constexpr CountField kDistanceCount{1, 5};
constexpr CountField kListedCount{4, 4};

// The table's own code is listed in this order, three bits a length.
constexpr uint8_t kListOrder[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr unsigned kListedLengthBits = 3;
constexpr unsigned kMaxListedLength = 7;

void PutCount(CZyvBitWriter& writer, CountField field, unsigned count) {
    writer.Put(count - field.minimum, field.bits);
}

} // namespace

CZyvDeflateCodeTable::CZyvDeflateCodeTable(const CZyvHuffmanCode& literalCode,
                                           const CZyvHuffmanCode& distanceCode)
    : m_literalCount(literalCode.GetUsedLengths().size()),
      m_distanceCount(distanceCode.GetUsedLengths().size()),
      m_code(MakeCode(literalCode.GetUsedLengths(), distanceCode.GetUsedLengths())) {}

CZyvHuffmanCode CZyvDeflateCodeTable::MakeCode(std::span<const uint8_t> literalLengths,
                                               std::span<const uint8_t> distanceLengths) {
    AddLengths(literalLengths);
    AddLengths(distanceLengths);
    std::array<uint32_t, std::size(kListOrder)> counts{};
    for (const Item& item : GetItems())
        ++counts[item.symbol];
    return CZyvHuffmanCode::ForCounts(counts, kMaxListedLength);
}

void CZyvDeflateCodeTable::AddLengths(std::span<const uint8_t> lengths) {
    for (auto run = lengths.begin(); run != lengths.end();) {
        const auto end = std::find_if(run, lengths.end(), [&](uint8_t length) { return length != *run; });
        AddRun(*run, end - run);
        run = end;
    }
}

void CZyvDeflateCodeTable::AddRun(uint8_t length, unsigned count) {
    const auto addSingle = [&] {
        m_items[m_itemCount++] = {length, 0, 0};
        --count;
    };
    const auto addRuns = [&](RunSymbol run) {
        while (count >= run.minCount) {
            const unsigned taken = std::min(count, run.MaxCount());
            m_items[m_itemCount++] = {run.symbol, static_cast<uint8_t>(taken - run.minCount), run.extraBits};
            count -= taken;
        }
    };

    if (length == 0) {
        addRuns(kManyZeros);
        addRuns(kFewZeros);
    } else {
        addSingle();
        addRuns(kRepeatPrevious);
    }
    while (count > 0)
        addSingle();
}

unsigned CZyvDeflateCodeTable::CountListedSymbols() const {
    unsigned count = std::size(kListOrder);
    while (count > kListedCount.minimum && m_code.GetLength(kListOrder[count - 1]) == 0)
        --count;
    return count;
}

uint32_t CZyvDeflateCodeTable::CountBits() const {
    uint32_t bits = kLiteralCount.bits + kDistanceCount.bits + kListedCount.bits;
    bits += CountListedSymbols() * kListedLengthBits;
    for (const Item& item : GetItems())
        bits += m_code.GetLength(item.symbol) + item.extraBits;
    return bits;
}

void CZyvDeflateCodeTable::Put(CZyvBitWriter& writer) const {
    const auto listed = std::span(kListOrder).first(CountListedSymbols());
    PutCount(writer, kLiteralCount, m_literalCount);
    PutCount(writer, kDistanceCount, m_distanceCount);
    PutCount(writer, kListedCount, listed.size());
    for (const uint8_t symbol : listed)
        writer.Put(m_code.GetLength(symbol), kListedLengthBits);
    for (const Item& item : GetItems()) {
        m_code.Put(writer, item.symbol);
        writer.Put(item.extra, item.extraBits);
    }
}

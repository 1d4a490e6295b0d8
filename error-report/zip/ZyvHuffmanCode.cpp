#include "error-report/zip/ZyvHuffmanCode.h"

#include <algorithm>

namespace {

constexpr unsigned kMaxSymbols = CZyvHuffmanCode::kMaxSymbols;

struct Leaf {
    uint32_t weight;
    unsigned symbol;

    auto operator<=>(const Leaf&) const = default;
};

uint16_t Reverse(unsigned word, unsigned length) {
    unsigned reversed = 0;
    for (; length > 0; --length, word >>= 1)
        reversed = (reversed << 1) | (word & 1);
    return reversed;
}

// Builds Huffman's tree over leaves sorted by weight, stores each symbol's depth and gives the greatest.
// Joined nodes arise in order of weight too, so the lightest node is at the front of one of two queues.
unsigned FindDepths(std::span<const Leaf> leaves, std::span<uint8_t> depthOfSymbol) {
    struct Node {
        uint32_t weight;
        uint16_t parent;
        uint8_t depth;
    };
    std::array<Node, 2 * kMaxSymbols> nodes{};
    for (size_t i = 0; i < leaves.size(); ++i)
        nodes[i].weight = leaves[i].weight;

    const size_t root = 2 * leaves.size() - 2;
    size_t nextLeaf = 0;
    size_t nextJoined = leaves.size();
    for (size_t parent = leaves.size(); parent <= root; ++parent) {
        for (int child = 0; child < 2; ++child) {
            const bool bTakeLeaf =
                nextLeaf < leaves.size() &&
                (nextJoined == parent || nodes[nextLeaf].weight <= nodes[nextJoined].weight);
            Node& lightest = nodes[bTakeLeaf ? nextLeaf++ : nextJoined++];
            lightest.parent = parent;
            nodes[parent].weight += lightest.weight;
        }
    }

    for (size_t i = root; i-- > 0;)
        nodes[i].depth = nodes[nodes[i].parent].depth + 1;
    for (size_t i = 0; i < leaves.size(); ++i)
        depthOfSymbol[leaves[i].symbol] = nodes[i].depth;
    return std::ranges::max(depthOfSymbol);
}

} // namespace

CZyvHuffmanCode::CZyvHuffmanCode(std::span<const uint8_t> lengths) {
    std::ranges::copy(lengths, m_lengths.begin());

    std::array<unsigned, kMaxLength + 1> wordsOfLength{};
    for (const uint8_t length : lengths)
        ++wordsOfLength[length];

    std::array<unsigned, kMaxLength + 1> nextWord{};
    for (unsigned length = 1; length < kMaxLength; ++length)
        nextWord[length + 1] = 2 * (nextWord[length] + wordsOfLength[length]);
    m_bComplete = nextWord[kMaxLength] + wordsOfLength[kMaxLength] == 1u << kMaxLength;

    for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
        m_words[symbol] = Reverse(nextWord[lengths[symbol]]++, lengths[symbol]);
}

CZyvHuffmanCode CZyvHuffmanCode::ForCounts(std::span<const uint32_t> counts, unsigned maxLength) {
    std::array<Leaf, kMaxSymbols> storage;
    size_t used = 0;
    for (unsigned symbol = 0; symbol < counts.size(); ++symbol) {
        if (counts[symbol] > 0)
            storage[used++] = {counts[symbol], symbol};
    }
    // A complete code has at least two words.
    for (unsigned symbol = 0; used < 2; ++symbol) {
        if (counts[symbol] == 0)
            storage[used++] = {1, symbol};
    }
    const std::span leaves(storage.data(), used);
    std::ranges::sort(leaves);

    // Halving the weights keeps their order and evens them out, which flattens the tree.
    std::array<uint8_t, kMaxSymbols> lengths{};
    while (FindDepths(leaves, lengths) > maxLength) {
        for (Leaf& leaf : leaves)
            leaf.weight = (leaf.weight + 1) / 2;
    }
    return CZyvHuffmanCode(lengths);
}

std::span<const uint8_t> CZyvHuffmanCode::GetUsedLengths() const {
    size_t count = m_lengths.size();
    while (count > 0 && m_lengths[count - 1] == 0)
        --count;
    return {m_lengths.data(), count};
}

uint32_t CZyvHuffmanCode::CountBits(std::span<const uint32_t> counts) const {
    uint32_t bits = 0;
    for (size_t symbol = 0; symbol < counts.size(); ++symbol)
        bits += counts[symbol] * m_lengths[symbol];
    return bits;
}

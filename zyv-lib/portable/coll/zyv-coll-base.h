// What the array, the list and the map share: failure reports and the node pool.
#pragma once

#include "zyv-lib/portable/diag/zyv-assert.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

// The values are the lines by which crash reports know these failures.
enum class ZyvCollFailure {
    kArrayGrowth = 740,
    kArrayIndex = 768,
    kListNoTail = 1363,
    kListStep = 1391,
    kListConstStep = 1403,
    kListBroken = 1476,
    kListBlock = 1517,
    kMapKeyAt = 2422,
    kMapValueAt = 2442,
    kMapBins = 2515,
    kMapBlock = 2734,
    kMapEmptyPool = 2745,
    kMapNullNode = 2780,
    kMapRehash = 2980,
    kMapStep = 3021,
};

// A non-fatal assertion: the container goes on afterwards.
inline void ZyvReportCollFailure(HRESULT error, ZyvCollFailure failure) {
    AtlThrow(error, "zyv-coll", static_cast<int>(failure));
}

// Reports an access to an element that does not exist, and gives a fresh default value in its place. The
// value belongs to no container and is never destroyed.
template <typename T>
T& ZyvMissingElement(HRESULT error, ZyvCollFailure failure) {
    ZyvReportCollFailure(error, failure);
    alignas(T) static std::byte storage[sizeof(T)];
    return *new (storage) T();
}

// Memory for nodes, allocated a block at a time. Free nodes are chained through their `next` field; the user
// constructs and destroys what else a node holds.
template <typename Node>
class CZyvNodePool {
public:
    constexpr CZyvNodePool() = default;
    CZyvNodePool(const CZyvNodePool&) = delete;
    CZyvNodePool& operator=(const CZyvNodePool&) = delete;
    ~CZyvNodePool() { FreeBlocks(); }

    bool IsEmpty() const { return m_free == nullptr; }

    // False when memory is exhausted. The block's first node is handed out first.
    bool AddBlock(uint32_t nodeCount) {
        constexpr size_t kLinkSize = alignof(Node); // The chain link, padded so that the nodes are aligned.
        if (nodeCount > (PTRDIFF_MAX - kLinkSize) / sizeof(Node))
            return false;
        auto* memory = static_cast<std::byte*>(calloc(1, kLinkSize + nodeCount * sizeof(Node)));
        if (!memory)
            return false;
        m_blocks = new (memory) Block{m_blocks};
        Node* nodes = reinterpret_cast<Node*>(memory + kLinkSize);
        while (nodeCount > 0)
            Give(&nodes[--nodeCount]);
        return true;
    }

    // The pool must not be empty.
    Node* Take() { return std::exchange(m_free, m_free->next); }

    void Give(Node* node) {
        node->next = m_free;
        m_free = node;
    }

    void FreeBlocks() {
        m_free = nullptr;
        while (m_blocks)
            free(std::exchange(m_blocks, m_blocks->next));
    }

    void Swap(CZyvNodePool& other) {
        std::swap(m_blocks, other.m_blocks);
        std::swap(m_free, other.m_free);
    }

private:
    struct Block {
        Block* next;
    };

    Block* m_blocks = nullptr;
    Node* m_free = nullptr;
};

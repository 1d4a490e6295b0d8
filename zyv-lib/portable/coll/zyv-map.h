#pragma once

#include "zyv-lib/portable/coll/zyv-coll-base.h"
#include "zyv-lib/portable/coll/zyv-key-traits.h"

#include <memory>

// The bin count that gives this many elements the load: a prime of at least 17 as far as the table goes.
uint32_t ZyvPickBinCount(uint32_t count, float load);
// The element count at which this many bins have the load.
uint32_t ZyvCountAtLoad(uint32_t binCount, float load);

// A chained hash map whose nodes come from a pool. A position is a node pointer, and stays valid until its
// node is removed. Iteration goes in bin order, within a bin from the node linked last; callers rely on that
// order. Takes no lock.
//
//     for (auto& [key, value] : map)
template <typename Key, typename Value, typename Traits = ZyvKeyTraits<Key>>
class CZyvMap {
public:
    struct CPair {
        const Key key;
        Value value;
    };

    struct CNode : CPair {
        CNode* next;
        uint32_t hash;
    };

    template <typename Pair>
    struct Iterator {
        const CZyvMap* map;
        CNode* node;

        Pair& operator*() const { return *node; }
        bool operator==(const Iterator&) const = default;
        Iterator& operator++() {
            map->GetNext(node);
            return *this;
        }
    };

    static constexpr uint32_t kDefaultBinCount = 17;
    static constexpr float kDefaultOptimalLoad = 0.75f;
    static constexpr float kDefaultLowLoad = 0.25f;
    static constexpr float kDefaultHighLoad = 2.25f;
    static constexpr uint32_t kDefaultBlockSize = 10;

    CZyvMap()
        : CZyvMap(kDefaultBinCount, kDefaultOptimalLoad, kDefaultLowLoad, kDefaultHighLoad,
                  kDefaultBlockSize) {}
    // The bin count must not be 0.
    CZyvMap(uint32_t binCount, float optimalLoad, float lowLoad, float highLoad, uint32_t blockSize)
        : m_binCount(binCount), m_blockSize(blockSize) {
        SetOptimalLoad(optimalLoad, lowLoad, highLoad, false);
    }
    CZyvMap(CZyvMap&& other) noexcept : CZyvMap() { Swap(other); }
    ~CZyvMap() { RemoveAll(); }

    CZyvMap& operator=(CZyvMap&& other) noexcept {
        CZyvMap(std::move(other)).Swap(*this);
        return *this;
    }

    uint32_t GetCount() const { return m_count; }
    uint32_t GetBinCount() const { return m_binCount; }
    bool IsEmpty() const { return m_count == 0; }

    // Null when the key is absent.
    CNode* Lookup(const Key& key) { return GetNode(key).node; }
    const CNode* Lookup(const Key& key) const { return GetNode(key).node; }

    // Adds the key or replaces its value. Exhausted memory is reported, drops the pair and gives null.
    CNode* SetAt(const Key& key, Value value) { return Store(key, std::move(value)); }
    // The same with a key that it takes over, for keys whose copy can fail.
    CNode* SetAt(Key&& key, Value value) { return Store(std::move(key), std::move(value)); }

    bool RemoveKey(const Key& key) {
        const Place place = GetNode(key);
        if (!place.node)
            return false;
        (place.previous ? place.previous->next : m_bins[place.bin]) = place.node->next;
        FreeNode(place.node);
        return true;
    }

    // Frees all memory, but keeps the bin count for the next insertion.
    void RemoveAll() {
        ++m_rehashLocks;
        for (uint32_t bin = 0; m_bins && bin < m_binCount; ++bin) {
            while (m_bins && m_bins[bin])
                FreeNode(std::exchange(m_bins[bin], m_bins[bin]->next));
        }
        free(std::exchange(m_bins, nullptr));
        m_count = 0;
        FreeBlocks();
        --m_rehashLocks;
    }

    // Null for an empty map.
    CNode* GetStartPosition() const { return m_count > 0 ? FirstNodeFrom(0) : nullptr; }

    // The node at the position, which moves on and is null after the last node. Here and in the next three, a
    // null position is reported, and gives null or a default value that is not part of the map.
    CNode* GetNext(CNode*& position) const {
        CNode* node = position;
        if (node)
            position = node->next ? node->next : FirstNodeFrom(node->hash % m_binCount + 1);
        else
            ZyvReportCollFailure(E_FAIL, ZyvCollFailure::kMapStep);
        return node;
    }

    void GetNextAssoc(CNode*& position, Key& key, Value& value) const {
        if (const CNode* node = GetNext(position)) {
            key = node->key;
            value = node->value;
        }
    }

    const Key& GetKeyAt(const CNode* position) const {
        return position ? position->key : ZyvMissingElement<Key>(E_FAIL, ZyvCollFailure::kMapKeyAt);
    }

    Value& GetValueAt(CNode* position) const {
        return position ? position->value : ZyvMissingElement<Value>(E_FAIL, ZyvCollFailure::kMapValueAt);
    }

    Iterator<CPair> begin() { return {this, GetStartPosition()}; }
    Iterator<CPair> end() { return {this, nullptr}; }
    Iterator<const CPair> begin() const { return {this, GetStartPosition()}; }
    Iterator<const CPair> end() const { return {this, nullptr}; }

    // A load is a number of elements per bin: beyond the low or the high one, the map resizes to the optimal.
    void SetOptimalLoad(float optimalLoad, float lowLoad, float highLoad, bool bRehashNow) {
        m_optimalLoad = optimalLoad;
        m_lowLoad = lowLoad;
        m_highLoad = highLoad;
        UpdateRehashThresholds();
        if (bRehashNow && (m_count > m_highThreshold || m_count < m_lowThreshold))
            Rehash();
    }

    // Sets the bin count of an empty map. False when the bins are wanted now and memory is exhausted.
    bool InitHashTable(uint32_t binCount, bool bAllocateNow) {
        free(std::exchange(m_bins, nullptr));
        if (bAllocateNow && !(m_bins = AllocateBins(binCount)))
            return false;
        m_binCount = binCount;
        UpdateRehashThresholds();
        return true;
    }

    uint32_t PickSize(uint32_t count) const { return ZyvPickBinCount(count, m_optimalLoad); }

    // A bin count of 0 picks the optimal one. Exhausted memory is reported and changes nothing.
    void Rehash(uint32_t binCount = 0) {
        if (binCount == 0)
            binCount = PickSize(m_count);
        if (binCount == m_binCount)
            return;
        if (!m_bins)
            InitHashTable(binCount, false);
        else if (CNode** bins = AllocateBins(binCount))
            MoveToBins(bins, binCount);
        else
            ZyvReportCollFailure(E_OUTOFMEMORY, ZyvCollFailure::kMapRehash);
    }

private:
    static constexpr uint32_t kMinLowThreshold = 17;
    static constexpr uint32_t kBinCountLimit = 1u << 30;

    // Where a key is or would go.
    struct Place {
        CNode* node;
        CNode* previous;
        uint32_t bin;
        uint32_t hash;
    };

    static CNode** AllocateBins(uint32_t binCount) {
        return binCount < kBinCountLimit ? static_cast<CNode**>(calloc(binCount, sizeof(CNode*))) : nullptr;
    }

    Place GetNode(const Key& key) const {
        const uint32_t hash = Traits::Hash(key);
        const uint32_t bin = hash % m_binCount;
        CNode* previous = nullptr;
        CNode* node = m_bins ? m_bins[bin] : nullptr;
        while (node && !(node->hash == hash && Traits::IsEqual(node->key, key)))
            previous = std::exchange(node, node->next);
        return {node, previous, bin, hash};
    }

    CNode* FirstNodeFrom(uint32_t bin) const {
        for (; m_bins && bin < m_binCount; ++bin) {
            if (m_bins[bin])
                return m_bins[bin];
        }
        return nullptr;
    }

    template <typename K>
    CNode* Store(K&& key, Value value) {
        const Place place = GetNode(key);
        CNode* node = place.node ? place.node : CreateNode(std::forward<K>(key), place.bin, place.hash);
        if (node)
            node->value = std::move(value);
        return node;
    }

    template <typename K>
    CNode* CreateNode(K&& key, uint32_t bin, uint32_t hash) {
        if (!m_bins && !InitHashTable(m_binCount, true))
            return NoNode(E_OUTOFMEMORY, ZyvCollFailure::kMapBins);
        return NewNode(std::forward<K>(key), bin, hash);
    }

    template <typename K>
    CNode* NewNode(K&& key, uint32_t bin, uint32_t hash) {
        if (m_pool.IsEmpty() && !m_pool.AddBlock(m_blockSize))
            ZyvReportCollFailure(E_OUTOFMEMORY, ZyvCollFailure::kMapBlock);
        if (m_pool.IsEmpty())
            return NoNode(E_FAIL, ZyvCollFailure::kMapEmptyPool);
        CNode* node = new (m_pool.Take()) CNode{{std::forward<K>(key), Value()}, m_bins[bin], hash};
        m_bins[bin] = node;
        if (++m_count > m_highThreshold && m_rehashLocks == 0)
            Rehash();
        return node;
    }

    static CNode* NoNode(HRESULT error, ZyvCollFailure failure) {
        ZyvReportCollFailure(error, failure);
        return nullptr;
    }

    // The node is already unlinked.
    void FreeNode(CNode* node) {
        if (!node)
            return ZyvReportCollFailure(E_FAIL, ZyvCollFailure::kMapNullNode);
        // The value goes last: releasing a COM object can run code that comes back to this map.
        [[maybe_unused]] const Value value = std::move(node->value);
        std::destroy_at<CPair>(node);
        m_pool.Give(node);
        if (--m_count < m_lowThreshold && m_rehashLocks == 0)
            Rehash();
        if (m_count == 0)
            FreeBlocks();
    }

    void FreeBlocks() { m_pool.FreeBlocks(); }

    void MoveToBins(CNode** bins, uint32_t binCount) {
        for (uint32_t oldBin = 0; oldBin < m_binCount; ++oldBin) {
            for (CNode* node = m_bins[oldBin]; node;) {
                CNode* moved = std::exchange(node, node->next);
                moved->next = std::exchange(bins[moved->hash % binCount], moved);
            }
        }
        free(std::exchange(m_bins, bins));
        m_binCount = binCount;
        UpdateRehashThresholds();
    }

    void UpdateRehashThresholds() {
        m_highThreshold = ZyvCountAtLoad(m_binCount, m_highLoad);
        m_lowThreshold = ZyvCountAtLoad(m_binCount, m_lowLoad);
        if (m_lowThreshold < kMinLowThreshold)
            m_lowThreshold = 0;
    }

    void Swap(CZyvMap& other) {
        std::swap(m_bins, other.m_bins);
        std::swap(m_count, other.m_count);
        std::swap(m_binCount, other.m_binCount);
        std::swap(m_optimalLoad, other.m_optimalLoad);
        std::swap(m_lowLoad, other.m_lowLoad);
        std::swap(m_highLoad, other.m_highLoad);
        std::swap(m_highThreshold, other.m_highThreshold);
        std::swap(m_lowThreshold, other.m_lowThreshold);
        std::swap(m_blockSize, other.m_blockSize);
        m_pool.Swap(other.m_pool);
    }

    CNode** m_bins = nullptr;
    uint32_t m_count = 0;
    uint32_t m_binCount;
    float m_optimalLoad;
    float m_lowLoad;
    float m_highLoad;
    uint32_t m_highThreshold;
    uint32_t m_lowThreshold; // 0: the map never shrinks.
    uint32_t m_rehashLocks = 0;
    uint32_t m_blockSize;
    CZyvNodePool<CNode> m_pool;
};

#pragma once

#include "zyv-lib/portable/coll/zyv-coll-base.h"

#include <memory>

// A doubly linked list whose nodes come from a pool. A position is a node pointer, and stays valid until its
// node is removed. Takes no lock.
template <typename T>
class CZyvList {
public:
    struct CNode {
        CNode* next;
        CNode* previous;
        T value;
    };

    template <typename Value>
    struct Iterator {
        CNode* node;

        Value& operator*() const { return node->value; }
        bool operator==(const Iterator&) const = default;
        Iterator& operator++() {
            node = node->next;
            return *this;
        }
    };

    static constexpr uint32_t kDefaultBlockSize = 10;

    constexpr CZyvList() = default;
    constexpr explicit CZyvList(uint32_t blockSize) : m_blockSize(blockSize) {}
    CZyvList(CZyvList&& other) noexcept { Swap(other); }
    ~CZyvList() { RemoveAll(); }

    CZyvList& operator=(CZyvList&& other) noexcept {
        CZyvList(std::move(other)).Swap(*this);
        return *this;
    }

    uint32_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The new node. Exhausted memory is reported, drops the value and gives null.
    CNode* AddTail(T value = T()) {
        CNode* node = NewNode(m_tail, nullptr, std::move(value));
        if (node) {
            (m_tail ? m_tail->next : m_head) = node;
            m_tail = node;
        }
        return node;
    }

    // Null when the index is not below the count.
    CNode* FindIndex(uint32_t index) const {
        CNode* node = index < m_count ? m_head : nullptr;
        for (; node && index > 0; --index)
            node = node->next;
        return node;
    }

    void RemoveAll() {
        while (m_count > 0 && m_head)
            FreeNode(std::exchange(m_head, m_head->next));
        if (m_count > 0)
            ZyvReportCollFailure(E_FAIL, ZyvCollFailure::kListBroken);
        m_head = m_tail = nullptr;
        m_count = 0;
        m_pool.FreeBlocks();
    }

    // The tail of an empty list and a step from a null position are reported, and give a default value that
    // is not part of the list.
    T& GetTail() { return ValueOf(m_tail, ZyvCollFailure::kListNoTail); }
    const T& GetTail() const { return ValueOf(m_tail, ZyvCollFailure::kListNoTail); }
    CNode* GetHeadPosition() const { return m_head; }
    T& GetNext(CNode*& position) { return Step(position, ZyvCollFailure::kListStep); }
    const T& GetNext(CNode*& position) const { return Step(position, ZyvCollFailure::kListConstStep); }

    Iterator<T> begin() { return {m_head}; }
    Iterator<T> end() { return {nullptr}; }
    Iterator<const T> begin() const { return {m_head}; }
    Iterator<const T> end() const { return {nullptr}; }

private:
    static T& ValueOf(CNode* node, ZyvCollFailure failure) {
        return node ? node->value : ZyvMissingElement<T>(E_FAIL, failure);
    }

    static T& Step(CNode*& position, ZyvCollFailure failure) {
        return ValueOf(std::exchange(position, position ? position->next : nullptr), failure);
    }

    CNode* NewNode(CNode* previous, CNode* next, T&& value) {
        if (m_pool.IsEmpty())
            m_pool.AddBlock(m_blockSize);
        if (m_pool.IsEmpty()) {
            ZyvReportCollFailure(E_OUTOFMEMORY, ZyvCollFailure::kListBlock);
            return nullptr;
        }
        ++m_count;
        return new (m_pool.Take()) CNode{next, previous, std::move(value)};
    }

    void FreeNode(CNode* node) {
        std::destroy_at(&node->value);
        m_pool.Give(node);
        --m_count;
    }

    void Swap(CZyvList& other) {
        std::swap(m_head, other.m_head);
        std::swap(m_tail, other.m_tail);
        std::swap(m_count, other.m_count);
        m_pool.Swap(other.m_pool);
        std::swap(m_blockSize, other.m_blockSize);
    }

    CNode* m_head = nullptr;
    CNode* m_tail = nullptr;
    uint32_t m_count = 0;
    CZyvNodePool<CNode> m_pool;
    uint32_t m_blockSize = kDefaultBlockSize;
};

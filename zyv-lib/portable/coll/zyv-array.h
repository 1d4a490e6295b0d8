#pragma once

#include "zyv-lib/portable/coll/zyv-coll-base.h"

#include <algorithm>
#include <cstring>
#include <memory>

// A growable array. Growth moves the elements by copying their bytes, so they must not point into themselves:
// our strings, variants and holders qualify, std::string does not. Takes no lock.
template <typename T>
class CZyvArray {
public:
    static constexpr uint32_t kNoIndex = UINT32_MAX;
    static constexpr int kKeepGrowBy = -1;

    constexpr CZyvArray() = default;
    CZyvArray(CZyvArray&& other) noexcept { Swap(other); }
    ~CZyvArray() { RemoveAll(); }

    CZyvArray& operator=(CZyvArray&& other) noexcept {
        CZyvArray(std::move(other)).Swap(*this);
        return *this;
    }

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }

    // An index beyond the count is reported and gives a default value that is not part of the array.
    T& operator[](uint32_t index) { return At(index); }
    const T& operator[](uint32_t index) const { return At(index); }

    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    // Makes room for at least this many elements. False, with nothing changed, when memory is exhausted.
    bool GrowBuffer(uint32_t needed) {
        if (needed <= m_capacity)
            return true;
        const uint32_t capacity = std::max(needed, m_data ? m_capacity + GrowthStep() : m_growBy);
        void* block = capacity <= PTRDIFF_MAX / sizeof(T) ? calloc(capacity, sizeof(T)) : nullptr;
        if (!block)
            return false;
        if (m_data)
            memcpy(block, static_cast<const void*>(m_data), m_count * sizeof(T));
        free(std::exchange(m_data, static_cast<T*>(block)));
        m_capacity = capacity;
        return true;
    }

    // New elements have their default value; a count of 0 also frees the block. growBy is the number of
    // elements that each later growth adds, 0 for automatic. False when memory is exhausted.
    bool SetCount(uint32_t count, int growBy = kKeepGrowBy) {
        if (growBy != kKeepGrowBy)
            m_growBy = growBy;
        if (count == 0) {
            RemoveAll();
            return true;
        }
        if (!GrowBuffer(count))
            return false;
        if (count > m_count)
            ConstructElements(m_data + m_count, count - m_count);
        else
            DestructElements(m_data + count, m_count - count);
        m_count = count;
        return true;
    }

    // The new element's index. Exhausted memory is reported, drops the element and gives kNoIndex.
    uint32_t Add(T element) {
        if (!GrowBuffer(m_count + 1)) {
            ZyvReportCollFailure(E_OUTOFMEMORY, ZyvCollFailure::kArrayGrowth);
            return kNoIndex;
        }
        std::construct_at(m_data + m_count, std::move(element));
        return m_count++;
    }

    void RemoveAll() {
        T* data = std::exchange(m_data, nullptr);
        m_capacity = 0;
        std::destroy_n(data, std::exchange(m_count, 0));
        free(data);
    }

private:
    static constexpr uint32_t kMinGrowth = 4;
    static constexpr uint32_t kMaxGrowth = 1024;

    uint32_t GrowthStep() const {
        return m_growBy ? m_growBy : std::clamp(m_count / 8, kMinGrowth, kMaxGrowth);
    }

    T& At(uint32_t index) const {
        return index < m_count ? m_data[index]
                               : ZyvMissingElement<T>(E_INVALIDARG, ZyvCollFailure::kArrayIndex);
    }

    // Spare capacity is kept zero-filled, so numbers need no construction.
    static void ConstructElements(T* first, uint32_t count) {
        if constexpr (!std::is_arithmetic_v<T>)
            std::uninitialized_value_construct_n(first, count);
    }

    static void DestructElements(T* first, uint32_t count) {
        std::destroy_n(first, count);
        memset(static_cast<void*>(first), 0, count * sizeof(T));
    }

    void Swap(CZyvArray& other) {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_growBy, other.m_growBy);
    }

    T* m_data = nullptr;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
    uint32_t m_growBy = 0;
};

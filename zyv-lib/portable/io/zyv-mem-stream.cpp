/*
 * Serves one byte-stream interface from memory in three modes, told apart by the flags `m_writing`
 * and `m_comparing`. Reading moves `m_current` between `m_begin` and `m_end`, writing appends to
 * the array behind `m_bytes`, and comparing checks written data against the block with the same
 * pointers as reading. `SetBlock`, `BeginWriting` or `BeginComparing` has to choose the mode
 * first, because a fresh stream has neither a block nor the write flag.
 */
#include "zyv-lib/portable/io/zyv-mem-stream.h"

#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr ZyvAssertSite kReadWhileWriting{"zyv-file", 4889};
constexpr ZyvAssertSite kReadWithoutBlock{"zyv-file", 4892};
constexpr ZyvAssertSite kWriteWhileReading{"zyv-file", 4919};
constexpr ZyvAssertSite kCompareBeyondEnd{"zyv-file", 4922};
constexpr ZyvAssertSite kCompareDiffers{"zyv-file", 4929};
constexpr ZyvAssertSite kSeekWhileWriting{"zyv-file", 4945};
constexpr ZyvAssertSite kSeekWithoutBlock{"zyv-file", 4948};
constexpr ZyvAssertSite kBadOrigin{"zyv-file", 4966};
constexpr ZyvAssertSite kEofWhileWriting{"zyv-file", 4982};

// Stands in for the block that an empty array does not have.
constexpr uint8_t kNoBytes[1] = {};

bool FailWithoutBlock(const ZyvAssertSite& site, CZyvString& error) {
    error = L"reading not initialized";
    return ZyvReport(site);
}

} // namespace

void CZyvMemStream::SetBlock(const void* block, uint32_t length) {
    if (!block) {
        // `Read` and `Seek` take a null `m_begin` for a missing block, so an empty array needs a
        // real address too. The caller's `length` is ignored in this case.
        block = m_bytes->IsEmpty() ? kNoBytes : m_bytes->GetData();
        length = m_bytes->GetCount();
    }
    m_begin = m_current = static_cast<const uint8_t*>(block);
    m_end = m_begin + length;
    m_writing = m_comparing = false;
}

void CZyvMemStream::BeginWriting(CZyvArray<uint8_t>* bytes) {
    m_bytes = bytes ? bytes : &m_ownBytes;
    // Growth may move the array, so no pointer into it is kept while writing.
    m_begin = m_current = m_end = nullptr;
    m_writing = true;
    m_comparing = false;
}

void CZyvMemStream::BeginComparing(const void* block, uint32_t length) {
    SetBlock(block, length);
    // With both flags set, `Write` goes to `Compare`, while `Read` and `Seek` refuse as in write
    // mode. `SetBlock` clears both flags, so it must run first.
    m_writing = m_comparing = true;
}

bool CZyvMemStream::Read(void* buffer, uint32_t count, uint32_t& bytesRead, CZyvString& error) {
    if (!ZyvVerify(!m_writing, kReadWhileWriting))
        return false;
    if (!m_begin)
        return FailWithoutBlock(kReadWithoutBlock, error);
    // At the end `bytesRead` is left untouched. Before the end, a zero `count` succeeds with no
    // bytes.
    if (m_current == m_end)
        return false;
    bytesRead = std::min(count, BytesLeft());
    if (buffer)
        memcpy(buffer, m_current, bytesRead);
    m_current += bytesRead;
    return true;
}

bool CZyvMemStream::Write(const void* buffer, uint32_t count, CZyvString& error) {
    if (!ZyvVerify(m_writing, kWriteWhileReading))
        return false;
    if (count == 0)
        return true;
    return m_comparing ? Compare(buffer, count) : Append(buffer, count, error);
}

bool CZyvMemStream::Seek(int32_t offset, ZyvSeekOrigin origin, CZyvString& error) {
    if (!ZyvVerify(!m_writing, kSeekWhileWriting))
        return false;
    if (!m_begin)
        return FailWithoutBlock(kSeekWithoutBlock, error);
    int64_t target = 0;
    switch (origin) {
    case ZyvSeekOrigin::Start: target = offset; break;
    case ZyvSeekOrigin::Current: target = GetPosition() + offset; break;
    case ZyvSeekOrigin::End: target = GetSize() - offset; break;
    default: ZyvAssert(kBadOrigin); return false;
    }
    // The position moves even when the result is false. In a block of 10 bytes, offset 3 from the
    // end gives position 7; offset 12 gives the target -2, so the position becomes 0 and the
    // result false.
    const int64_t position = std::clamp<int64_t>(target, 0, GetSize());
    m_current = m_begin + position;
    return position == target;
}

int64_t CZyvMemStream::GetSize() {
    return m_writing ? int64_t{m_bytes->GetCount()} : m_end - m_begin;
}

int64_t CZyvMemStream::GetPosition() {
    return m_writing ? int64_t{m_bytes->GetCount()} : m_current - m_begin;
}

bool CZyvMemStream::IsEof() const {
    ZyvVerify(!m_writing, kEofWhileWriting);
    return m_current == m_end;
}

std::span<const uint8_t> CZyvMemStream::Peek() const {
    return {m_current, m_writing ? 0 : BytesLeft()};
}

bool CZyvMemStream::Append(const void* buffer, uint32_t count, CZyvString& error) {
    const uint32_t oldCount = m_bytes->GetCount();
    const uint32_t newCount = oldCount + count;
    // Left to itself the array grows by small steps, which would make a long output quadratic.
    if (newCount > m_bytes->GetCapacity())
        m_bytes->GrowBuffer(std::max(newCount, oldCount * 2));
    // A sum beyond 32 bits wraps to less than `oldCount` and is refused before the count changes.
    // Otherwise, a full array of 1000 bytes that gets 10 more has just been asked to grow to 2000.
    if (newCount < oldCount || !m_bytes->SetCount(newCount))
        return ZyvFail(error, ZyvGetErrorText(ERROR_NOT_ENOUGH_MEMORY));
    memcpy(m_bytes->GetData() + oldCount, buffer, count);
    return true;
}

bool CZyvMemStream::Compare(const void* buffer, uint32_t count) {
    // Neither kind of mismatch moves `m_current`.
    if (count > BytesLeft())
        return ZyvReport(kCompareBeyondEnd);
    if (memcmp(buffer, m_current, count) != 0)
        return ZyvReport(kCompareDiffers);
    m_current += count;
    return true;
}

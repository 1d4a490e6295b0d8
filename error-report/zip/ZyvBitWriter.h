#pragma once

#include "error-report/zip/ZyvDeflateFormat.h"

#include <array>

// Packs bits into bytes, lowest bit first, and hands them to a sink a buffer at a time.
class CZyvBitWriter {
public:
    void Start(CZyvByteSink& sink, CZyvDeflateStatus& status) {
        m_sink = &sink;
        m_status = &status;
        m_pending = m_pendingCount = m_used = m_flushed = 0;
    }

    // At most 16 bits.
    void Put(uint32_t bits, unsigned count) {
        m_pending |= bits << m_pendingCount;
        m_pendingCount += count;
        while (m_pendingCount >= 8) {
            m_buffer[m_used++] = static_cast<uint8_t>(m_pending);
            m_pending >>= 8;
            m_pendingCount -= 8;
            if (m_used == m_buffer.size())
                Flush();
        }
    }

    void PadToByte() { Put(0, (8 - m_pendingCount) % 8); }

    // The count of bits put so far, modulo 2^32.
    uint32_t GetBitCount() const { return (m_flushed + m_used) * 8 + m_pendingCount; }

    // Hands over the whole bytes. After a failure, nothing more reaches the sink.
    void Flush() {
        if (!m_status->GetFailure())
            m_status->Check(m_sink->Write({m_buffer.data(), m_used}), "cannot write");
        m_flushed += m_used;
        m_used = 0;
    }

private:
    static constexpr size_t kBufferSize = 16384;

    CZyvByteSink* m_sink = nullptr;
    CZyvDeflateStatus* m_status = nullptr;
    uint32_t m_pending = 0;
    unsigned m_pendingCount = 0;
    unsigned m_used = 0;
    uint32_t m_flushed = 0;
    std::array<uint8_t, kBufferSize> m_buffer;
};

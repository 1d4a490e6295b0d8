#pragma once

#include "zyv-lib/portable/coll/zyv-array.h"
#include "zyv-lib/portable/io/zyv-stream.h"

// A byte stream in memory. It reads a block, collects what is written, or compares what is written with a
// block. A block or array handed in is not copied and must outlive its use.
class CZyvMemStream final : public CZyvStream {
public:
    // Read mode over the block; a null block stands for the bytes written before.
    void SetBlock(const void* block, uint32_t length);
    // Write mode: appends to `bytes`, or to the stream's own array when that is null.
    void BeginWriting(CZyvArray<uint8_t>* bytes = nullptr);
    // Compare mode: a write succeeds only when it repeats the next bytes of the block.
    void BeginComparing(const void* block, uint32_t length);

    // A null buffer only advances. At the end the result is false, with no error text.
    bool Read(void* buffer, uint32_t count, uint32_t& bytesRead, CZyvString& error) override;
    bool Write(const void* buffer, uint32_t count, CZyvString& error) override;
    // An offset from the end counts backwards. A target outside the block gives false and the nearest edge.
    bool Seek(int32_t offset, ZyvSeekOrigin origin, CZyvString& error) override;
    int64_t GetSize() override;
    int64_t GetPosition() override;
    bool IsEof() const override;
    bool Close(CZyvString&) override { return true; }
    CZyvString GetName() const override { return L"<memory>"; }
    std::span<const uint8_t> Peek() const override;

private:
    bool Append(const void* buffer, uint32_t count, CZyvString& error);
    bool Compare(const void* buffer, uint32_t count);
    uint32_t BytesLeft() const { return static_cast<uint32_t>(m_end - m_current); }

    bool m_writing = false;
    bool m_comparing = false;
    const uint8_t* m_begin = nullptr;
    const uint8_t* m_current = nullptr;
    const uint8_t* m_end = nullptr;
    CZyvArray<uint8_t>* m_bytes = &m_ownBytes;
    CZyvArray<uint8_t> m_ownBytes;
};

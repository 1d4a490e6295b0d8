#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <cstdint>
#include <span>

enum class ZyvSeekOrigin { Start = 0, Current = 1, End = 2 };

// A sequence of bytes with a position. Operations that fail give false and fill `error`.
class CZyvStream {
public:
    virtual ~CZyvStream() = default;

    virtual bool Read(void* buffer, uint32_t count, uint32_t& bytesRead, CZyvString& error) = 0;
    virtual bool Write(const void* buffer, uint32_t count, CZyvString& error) = 0;
    virtual bool Seek(int32_t offset, ZyvSeekOrigin origin, CZyvString& error) = 0;
    // Size and position are -1 on failure.
    virtual int64_t GetSize() = 0;
    virtual int64_t GetPosition() = 0;
    virtual bool IsEof() const = 0;
    virtual bool Close(CZyvString& error) = 0;
    virtual CZyvString GetName() const = 0;

    // The bytes that the next reads will give, as far as they already lie in memory. It lets a reader find
    // the end of a line and then fetch the line with one `Read`.
    virtual std::span<const uint8_t> Peek() const { return {}; }

protected:
    CZyvStream() = default;
    CZyvStream(const CZyvStream&) = delete;
    CZyvStream& operator=(const CZyvStream&) = delete;
};

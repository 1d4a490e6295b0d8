// The facts of RFC 1951, and the two ends of the compressor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr unsigned kDeflateMinMatch = 3;
constexpr unsigned kDeflateMaxMatch = 258;
constexpr unsigned kDeflateMaxDistance = 32768;

// "Repeat `length` bytes from `distance` bytes back". A length of 0 stands for no match.
struct ZyvDeflateMatch {
    unsigned length = 0;
    unsigned distance = 0;
};

class CZyvByteSource {
public:
    // Gives at least one byte, or none at the end of the data. False when reading failed.
    virtual bool Read(std::span<uint8_t> buffer, size_t& count) = 0;

protected:
    ~CZyvByteSource() = default;
};

class CZyvByteSink {
public:
    // False unless every byte was taken.
    virtual bool Write(std::span<const uint8_t> bytes) = 0;

protected:
    ~CZyvByteSink() = default;
};

// Remembers the first thing that went wrong in a run of the compressor.
class CZyvDeflateStatus {
public:
    bool Check(bool bCondition, const char* failure) {
        if (!bCondition && !m_failure)
            m_failure = failure;
        return bCondition;
    }

    // Null while all is well.
    const char* GetFailure() const { return m_failure; }

private:
    const char* m_failure = nullptr;
};

#pragma once

#include "error-report/zip/ZyvZipRecords.h"
#include "error-report/zip/ZyvZipTypes.h"
#include "zyv-lib/windows/ZyvHolders.h"

// What one entry is made from: a file, a pipe, a block of memory, or nothing for a folder.
class CZyvZipSource final : public CZyvByteSource {
public:
    ZyvZipResult Open(const void* source, unsigned size, int kind);

    uint32_t GetAttributes() const { return m_attributes; }
    const ZyvZipTimes& GetTimes() const { return m_times; }
    // 0 when it is not known.
    uint32_t GetExpectedSize() const { return m_expectedSize; }

    // Fails when the data outgrows the format's greatest size.
    bool Read(std::span<uint8_t> buffer, size_t& count) override;
    // Of the bytes read so far.
    uint32_t GetCrc() const { return m_crc; }
    uint32_t GetSizeRead() const { return m_sizeRead; }

private:
    ZyvZipResult UseFile(HANDLE file, unsigned expectedSize);
    ZyvZipResult DescribeDiskFile();
    ZyvZipResult Describe(uint32_t attributes, uint32_t size, CZyvTime time);

    HANDLE m_file = nullptr;
    CZyvHandle m_ownFile;
    std::span<const uint8_t> m_unreadMemory;

    uint32_t m_attributes = 0;
    ZyvZipTimes m_times;
    uint32_t m_expectedSize = 0;
    uint32_t m_crc = 0;
    uint32_t m_sizeRead = 0;
};

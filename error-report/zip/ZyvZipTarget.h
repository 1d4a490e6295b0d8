#pragma once

#include "error-report/zip/ZyvDeflateFormat.h"
#include "error-report/zip/ZyvZipTypes.h"
#include "zyv-lib/windows/ZyvHolders.h"

// Where an archive goes: a file, a pipe or a block of memory.
class CZyvZipTarget final : public CZyvByteSink {
public:
    ZyvZipResult Open(const void* target, unsigned size, int kind);
    void Close();

    bool IsOpen() const { return m_file || !m_memory.empty(); }
    bool CanSeek() const { return m_bCanSeek; }
    // Not kZyvZipOk once the memory has run out. It never recovers.
    ZyvZipResult GetStickyError() const { return m_stickyError; }

    // Counted from the start of the file, which may hold other bytes before the archive.
    uint64_t GetPosition() const { return m_position; }
    bool Seek(uint64_t position);
    // Refuses bytes that would lie beyond the format's greatest offset.
    bool Write(std::span<const uint8_t> bytes) override;

private:
    ZyvZipResult UseFile(HANDLE file);
    ZyvZipResult UseMemory(void* block, unsigned size);

    HANDLE m_file = nullptr;
    CZyvHandle m_ownFile;
    std::span<uint8_t> m_memory;
    CZyvHolder<void*, UnmapViewOfFile> m_ownView;
    bool m_bCanSeek = false;
    uint64_t m_position = 0;
    ZyvZipResult m_stickyError = kZyvZipOk;
};

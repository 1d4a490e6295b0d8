#pragma once

#include "error-report/zip/ZyvDeflate.h"
#include "error-report/zip/ZyvZipSource.h"
#include "error-report/zip/ZyvZipTarget.h"
#include "zyv-lib/portable/coll/zyv-array.h"

#include <memory>

// One archive in the making; see ZyvZip.h for the arguments.
class CZyvZipWriter {
public:
    ZyvZipResult Create(const void* target, unsigned size, int kind) {
        return m_target.Open(target, size, kind);
    }
    ZyvZipResult Add(const wchar_t* name, const void* source, unsigned size, int kind);
    // Writes the directory and lets go of the target.
    ZyvZipResult Close();

private:
    static constexpr size_t kBufferSize = 16384;

    ZyvZipResult WriteEntry(ZyvZipEntry& entry, CZyvZipSource& source);
    bool Store(CZyvZipSource& source);
    bool Deflate(CZyvZipSource& source);
    ZyvZipResult RewriteLocalHeader(ZyvZipEntry& entry);
    bool WriteDirectory();

    CZyvZipTarget m_target;
    bool m_bFinished = false;
    CZyvArray<ZyvZipEntry> m_entries;
    std::array<uint8_t, kBufferSize> m_buffer;
    std::unique_ptr<CZyvDeflate> m_deflate; // made for the first entry that needs it
};

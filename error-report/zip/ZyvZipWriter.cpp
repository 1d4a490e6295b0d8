#include "error-report/zip/ZyvZipWriter.h"

#include "zyv-lib/portable/text/zyv-wcs.h"

#include <algorithm>

namespace {

constexpr int kLevel = 8;
constexpr size_t kMaxEntries = UINT16_MAX;

constexpr const wchar_t* kCompressedExtensions[] = {L".Z",   L".zip", L".zoo", L".arc",
                                                    L".lzh", L".arj", L".gz",  L".tgz"};

bool IsAlreadyCompressed(const wchar_t* name) {
    const wchar_t* extension = ZyvWcsRChr(name, L'.');
    return extension && std::ranges::any_of(kCompressedExtensions, [&](const wchar_t* known) {
               return ZyvWcsICmp(extension, known) == 0;
           });
}

// False for a name that is empty or does not fit.
bool SetName(ZyvZipEntry& entry, CZyvString name, bool bFolder) {
    if (name.IsEmpty())
        return false;
    name.Replace(L'\\', L'/');
    if (bFolder && !name.View().ends_with(L'/'))
        name.AppendChar(L'/');
    entry.nameLength = WideCharToMultiByte(CP_OEMCP, 0, name, name.GetLength(), entry.name, sizeof entry.name,
                                           nullptr, nullptr);
    return entry.nameLength > 0;
}

} // namespace

ZyvZipResult CZyvZipWriter::Add(const wchar_t* name, const void* source, unsigned size, int kind) {
    if (m_target.GetStickyError() != kZyvZipOk)
        return kZyvZipFailedEarlier;
    if (m_bFinished)
        return kZyvZipFinished;
    if (!m_target.IsOpen())
        return kZyvZipBadState;

    ZyvZipEntry entry;
    const bool bFolder = kind == kZyvZipFolder;
    if (!SetName(entry, name, bFolder))
        return kZyvZipBadArguments;
    entry.method = bFolder || IsAlreadyCompressed(name) ? kZyvZipMethodStored : kZyvZipMethodDeflate;

    CZyvZipSource input;
    if (const ZyvZipResult result = input.Open(source, size, kind); result != kZyvZipOk)
        return result;
    // The room for the record comes first, so that no written entry can miss the directory.
    if (m_entries.GetCount() == kMaxEntries || !m_entries.GrowBuffer(m_entries.GetCount() + 1))
        return kZyvZipCannotWrite;

    const ZyvZipResult result = WriteEntry(entry, input);
    if (result == kZyvZipOk)
        m_entries.Add(entry);
    return result;
}

ZyvZipResult CZyvZipWriter::WriteEntry(ZyvZipEntry& entry, CZyvZipSource& source) {
    const bool bStored = entry.method == kZyvZipMethodStored;
    entry.flags = kZyvZipFlagDataDescriptor;
    entry.size = source.GetExpectedSize();
    entry.compressedSize = bStored ? entry.size : 0;
    entry.attributes = source.GetAttributes();
    entry.times = source.GetTimes();
    entry.offset = m_target.GetPosition();
    if (!ZyvZipWriteLocalHeader(m_target, entry))
        return kZyvZipCannotWrite;

    const uint64_t dataStart = m_target.GetPosition();
    if (!(bStored ? Store(source) : Deflate(source)))
        return kZyvZipCannotWrite;
    if (!bStored)
        entry.flags |= kZyvZipFlagBestCompression;
    entry.crc = source.GetCrc();
    entry.size = source.GetSizeRead();
    entry.compressedSize = m_target.GetPosition() - dataStart;

    if (m_target.CanSeek())
        return RewriteLocalHeader(entry);
    // Only the header's size tells a reader where stored data ends.
    if (bStored && entry.size != source.GetExpectedSize())
        return kZyvZipSizeChanged;
    return ZyvZipWriteDataDescriptor(m_target, entry) ? kZyvZipOk : kZyvZipCannotWrite;
}

bool CZyvZipWriter::Store(CZyvZipSource& source) {
    for (size_t count = 0; source.Read(m_buffer, count);) {
        if (count == 0)
            return true;
        if (!m_target.Write({m_buffer.data(), count}))
            break;
    }
    return false;
}

bool CZyvZipWriter::Deflate(CZyvZipSource& source) {
    if (!m_deflate)
        m_deflate.reset(new (std::nothrow) CZyvDeflate);
    return m_deflate && m_deflate->Compress(source, m_target, kLevel);
}

ZyvZipResult CZyvZipWriter::RewriteLocalHeader(ZyvZipEntry& entry) {
    const uint64_t end = m_target.GetPosition();
    entry.flags &= ~kZyvZipFlagDataDescriptor;
    if (!m_target.Seek(entry.offset))
        return kZyvZipCannotSeek;
    const bool bWritten = ZyvZipWriteLocalHeader(m_target, entry);
    if (!m_target.Seek(end))
        return kZyvZipCannotSeek;
    return bWritten ? kZyvZipOk : kZyvZipCannotWrite;
}

ZyvZipResult CZyvZipWriter::Close() {
    const bool bWritten = m_bFinished || WriteDirectory();
    m_bFinished = true;
    m_entries.SetCount(0);
    m_target.Close();
    return bWritten ? kZyvZipOk : kZyvZipCannotWrite;
}

bool CZyvZipWriter::WriteDirectory() {
    const uint64_t start = m_target.GetPosition();
    for (const ZyvZipEntry& entry : m_entries) {
        if (!ZyvZipWriteCentralHeader(m_target, entry))
            return false;
    }
    return ZyvZipWriteEndRecord(m_target, m_entries.GetCount(), m_target.GetPosition() - start, start);
}

#include "error-report/zip/ZyvZipTarget.h"

#include <algorithm>

ZyvZipResult CZyvZipTarget::Open(const void* target, unsigned size, int kind) {
    if (IsOpen())
        return kZyvZipBadState;

    switch (kind) {
    case kZyvZipHandle: return UseFile(const_cast<HANDLE>(target));
    case kZyvZipMemory: return UseMemory(const_cast<void*>(target), size);
    case kZyvZipFileName:
        if (!target)
            return kZyvZipBadArguments;
        m_ownFile.Reset(CreateFileW(static_cast<const wchar_t*>(target), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        return m_ownFile ? UseFile(m_ownFile.Get()) : kZyvZipCannotOpen;
    default: return kZyvZipBadArguments;
    }
}

ZyvZipResult CZyvZipTarget::UseFile(HANDLE file) {
    if (!ZyvIsValidHandle(file))
        return kZyvZipBadArguments;
    m_file = file;
    // Seeking in a pipe or a device may claim to succeed.
    LARGE_INTEGER position{};
    m_bCanSeek = GetFileType(file) == FILE_TYPE_DISK && SetFilePointerEx(file, {}, &position, FILE_CURRENT);
    m_position = position.QuadPart;
    return kZyvZipOk;
}

ZyvZipResult CZyvZipTarget::UseMemory(void* block, unsigned size) {
    if (size == 0)
        return kZyvZipMemoryTooSmall;
    if (!block) {
        // The view keeps the mapping alive.
        const CZyvHandle mapping(
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, nullptr));
        if (mapping)
            m_ownView.Reset(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, size));
        if (!m_ownView)
            return kZyvZipNoMemory;
        block = m_ownView.Get();
    }
    m_memory = {static_cast<uint8_t*>(block), size};
    m_bCanSeek = true;
    return kZyvZipOk;
}

void CZyvZipTarget::Close() {
    *this = {};
}

bool CZyvZipTarget::Seek(uint64_t position) {
    LARGE_INTEGER distance;
    distance.QuadPart = position;
    if (!m_bCanSeek || (m_file && !SetFilePointerEx(m_file, distance, nullptr, FILE_BEGIN)))
        return false;
    m_position = position;
    return true;
}

bool CZyvZipTarget::Write(std::span<const uint8_t> bytes) {
    const uint64_t end = m_position + bytes.size();
    if (end > kZyvZipMaxSize)
        return false;

    if (m_file) {
        DWORD written = 0;
        const bool bWritten = WriteFile(m_file, bytes.data(), bytes.size(), &written, nullptr);
        m_position += written;
        return bWritten && m_position == end;
    }
    if (end >= m_memory.size()) {
        m_stickyError = kZyvZipMemoryTooSmall;
        return false;
    }
    std::ranges::copy(bytes, &m_memory[m_position]);
    m_position = end;
    return true;
}

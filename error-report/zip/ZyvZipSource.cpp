#include "error-report/zip/ZyvZipSource.h"

#include "error-report/zip/ZyvCrc32.h"

#include <algorithm>
#include <bit>

namespace {

// An entry's attributes are a Unix mode in the high half and Windows attributes in the low one.
constexpr uint32_t kUnixFile = 0x8000u << 16;
constexpr uint32_t kUnixFolder = 0x4000u << 16;
constexpr uint32_t kOwnerRead = 0400u << 16;
constexpr uint32_t kOwnerWrite = 0200u << 16;
constexpr uint32_t kOwnerExecute = 0100u << 16;
constexpr uint32_t kKeptWindowsAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                            FILE_ATTRIBUTE_ARCHIVE;
constexpr uint32_t kFolderAttributes =
    kUnixFolder | kOwnerRead | kOwnerWrite | kOwnerExecute | FILE_ATTRIBUTE_DIRECTORY;

uint32_t ToEntryAttributes(DWORD attributes) {
    const uint32_t type = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? kUnixFolder : kUnixFile;
    const uint32_t rights = (attributes & FILE_ATTRIBUTE_READONLY) ? kOwnerRead : kOwnerRead | kOwnerWrite;
    return type | rights | (attributes & kKeptWindowsAttributes);
}

CZyvTime ToTime(FILETIME fileTime) {
    return ZyvFileTimeToTime(std::bit_cast<uint64_t>(fileTime));
}

CZyvTime GetLocalTimeAsUtc() {
    SYSTEMTIME local;
    FILETIME fileTime{};
    GetLocalTime(&local);
    SystemTimeToFileTime(&local, &fileTime);
    return ToTime(fileTime);
}

bool SeekTo(HANDLE file, uint32_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN);
}

template <typename T>
bool ReadAt(HANDLE file, uint32_t offset, T& value) {
    DWORD count = 0;
    return SeekTo(file, offset) && ReadFile(file, &value, sizeof value, &count, nullptr) &&
           count == sizeof value;
}

// These are not the mark and the offset of a Windows program, so real programs are not flagged as executable.
bool HasExecutableMarks(HANDLE file, uint32_t size) {
    constexpr uint32_t kStubSize = 40;
    constexpr uint16_t kStubMark = 0x54AD;
    constexpr uint32_t kHeaderOffsetField = 36;
    constexpr uint64_t kHeaderSize = 52;
    constexpr uint32_t kHeaderMarks[] = {0x4550, 0x454E, 0x454C, 0x5A4D};

    uint16_t stubMark = 0;
    uint32_t headerOffset = 0;
    uint32_t headerMark = 0;
    return size > kStubSize && ReadAt(file, 0, stubMark) && stubMark == kStubMark &&
           ReadAt(file, kHeaderOffsetField, headerOffset) && headerOffset + kHeaderSize < size &&
           ReadAt(file, headerOffset, headerMark) && std::ranges::count(kHeaderMarks, headerMark) > 0;
}

bool IsEndOfData(DWORD error) {
    return error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE;
}

} // namespace

ZyvZipResult CZyvZipSource::Open(const void* source, unsigned size, int kind) {
    switch (kind) {
    case kZyvZipHandle: return UseFile(const_cast<HANDLE>(source), size);
    case kZyvZipFileName:
        if (!source)
            return kZyvZipBadArguments;
        m_ownFile.Reset(CreateFileW(static_cast<const wchar_t*>(source), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        return m_ownFile ? UseFile(m_ownFile.Get(), 0) : kZyvZipCannotOpen;
    case kZyvZipMemory:
        if (!source || size == 0)
            return kZyvZipBadArguments;
        m_unreadMemory = {static_cast<const uint8_t*>(source), size};
        return Describe(kUnixFile, size, CZyvTime::Now());
    case kZyvZipFolder: return Describe(kFolderAttributes, 0, CZyvTime::Now());
    default: return kZyvZipBadArguments;
    }
}

ZyvZipResult CZyvZipSource::UseFile(HANDLE file, unsigned expectedSize) {
    if (!ZyvIsValidHandle(file))
        return kZyvZipBadArguments;
    m_file = file;
    if (GetFileType(file) == FILE_TYPE_DISK)
        return DescribeDiskFile();
    return Describe(kUnixFile, expectedSize, GetLocalTimeAsUtc());
}

ZyvZipResult CZyvZipSource::DescribeDiskFile() {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(m_file, &info))
        return kZyvZipCannotOpen;
    if (info.nFileSizeHigh != 0 || info.nFileSizeLow > kZyvZipMaxSize)
        return kZyvZipCannotWrite;

    m_expectedSize = info.nFileSizeLow;
    m_attributes = ToEntryAttributes(info.dwFileAttributes);
    if (HasExecutableMarks(m_file, m_expectedSize))
        m_attributes |= kOwnerExecute;
    m_times = {ToTime(info.ftLastWriteTime), ToTime(info.ftLastAccessTime), ToTime(info.ftCreationTime)};
    return SeekTo(m_file, 0) ? kZyvZipOk : kZyvZipCannotOpen;
}

ZyvZipResult CZyvZipSource::Describe(uint32_t attributes, uint32_t size, CZyvTime time) {
    m_attributes = attributes;
    m_expectedSize = size;
    m_times = {time, time, time};
    return size <= kZyvZipMaxSize ? kZyvZipOk : kZyvZipCannotWrite;
}

bool CZyvZipSource::Read(std::span<uint8_t> buffer, size_t& count) {
    if (m_file) {
        DWORD received = 0;
        if (!ReadFile(m_file, buffer.data(), buffer.size(), &received, nullptr) &&
            !IsEndOfData(GetLastError()))
            return false;
        count = received;
    } else {
        count = std::min(buffer.size(), m_unreadMemory.size());
        std::ranges::copy(m_unreadMemory.first(count), buffer.begin());
        m_unreadMemory = m_unreadMemory.subspan(count);
    }

    if (count > kZyvZipMaxSize - m_sizeRead)
        return false;
    m_sizeRead += count;
    m_crc = ZyvCrc32(m_crc, buffer.first(count));
    return true;
}

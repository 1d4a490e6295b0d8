#include "error-report/zip/ZyvZipRecords.h"

#include <array>
#include <cstring>

namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kDataDescriptorSignature = 0x08074B50;
constexpr uint32_t kCentralHeaderSignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;

constexpr uint16_t kVersionMadeBy = 0x0B17; // NTFS, 2.3
constexpr uint16_t kVersionNeeded = 20;

// The extra field with the Unix times: all three in the local header, the first in the central one.
constexpr uint16_t kTimesTag = 0x5455; // "UT"
constexpr uint8_t kAllTimesKnown = 7;
constexpr uint16_t kExtraHeaderSize = 4;
constexpr uint16_t kLocalExtraSize = 17;
constexpr uint16_t kCentralExtraSize = 9;

constexpr size_t kCentralHeaderSize = 46;

// The date in the high half. A time that the format cannot hold becomes its first day.
uint32_t ToDosTime(CZyvTime time) {
    constexpr int kFirstYear = 1980 - 1900;
    constexpr uint32_t kFirstDay = (1 << 21) | (1 << 16);
    tm utc;
    if (!time.GetUtcTm(&utc) || utc.tm_year < kFirstYear)
        return kFirstDay;
    const uint32_t date = (utc.tm_year - kFirstYear) << 9 | (utc.tm_mon + 1) << 5 | utc.tm_mday;
    return date << 16 | utc.tm_hour << 11 | utc.tm_min << 5 | utc.tm_sec / 2;
}

// Lays fields side by side. The format is little-endian, as we are.
class CRecord {
public:
    explicit CRecord(uint32_t signature) { Put32(signature); }

    CRecord& Put16(uint16_t value) { return Put(&value, sizeof value); }
    CRecord& Put32(uint32_t value) { return Put(&value, sizeof value); }
    CRecord& PutTime(CZyvTime time) { return Put32(static_cast<uint32_t>(time.GetTime())); }
    CRecord& PutCrcAndSizes(const ZyvZipEntry& entry) {
        return Put32(entry.crc).Put32(entry.compressedSize).Put32(entry.size);
    }

    // The fields that both headers have in the same order.
    CRecord& PutDescription(const ZyvZipEntry& entry, uint16_t extraSize) {
        Put16(kVersionNeeded).Put16(entry.flags).Put16(entry.method).Put32(ToDosTime(entry.times.modified));
        return PutCrcAndSizes(entry).Put16(entry.nameLength).Put16(extraSize);
    }

    CRecord& PutNameAndFirstTime(const ZyvZipEntry& entry, uint16_t extraSize) {
        Put(entry.name, entry.nameLength).Put16(kTimesTag).Put16(extraSize - kExtraHeaderSize);
        return Put(&kAllTimesKnown, sizeof kAllTimesKnown).PutTime(entry.times.modified);
    }

    bool WriteTo(CZyvByteSink& sink) const { return sink.Write({m_bytes.data(), m_size}); }

private:
    CRecord& Put(const void* bytes, size_t count) {
        std::memcpy(&m_bytes[m_size], bytes, count);
        m_size += count;
        return *this;
    }

    std::array<uint8_t, kCentralHeaderSize + kZyvZipMaxNameLength + kLocalExtraSize> m_bytes;
    size_t m_size = 0;
};

} // namespace

bool ZyvZipWriteLocalHeader(CZyvByteSink& sink, const ZyvZipEntry& entry) {
    return CRecord(kLocalHeaderSignature)
        .PutDescription(entry, kLocalExtraSize)
        .PutNameAndFirstTime(entry, kLocalExtraSize)
        .PutTime(entry.times.accessed)
        .PutTime(entry.times.created)
        .WriteTo(sink);
}

bool ZyvZipWriteDataDescriptor(CZyvByteSink& sink, const ZyvZipEntry& entry) {
    return CRecord(kDataDescriptorSignature).PutCrcAndSizes(entry).WriteTo(sink);
}

bool ZyvZipWriteCentralHeader(CZyvByteSink& sink, const ZyvZipEntry& entry) {
    return CRecord(kCentralHeaderSignature)
        .Put16(kVersionMadeBy)
        .PutDescription(entry, kCentralExtraSize)
        .Put16(0) // comment length
        .Put16(0) // disk number
        .Put16(0) // internal attributes
        .Put32(entry.attributes)
        .Put32(entry.offset)
        .PutNameAndFirstTime(entry, kCentralExtraSize)
        .WriteTo(sink);
}

bool ZyvZipWriteEndRecord(CZyvByteSink& sink, uint16_t entryCount, uint32_t directorySize,
                          uint32_t directoryOffset) {
    return CRecord(kEndRecordSignature)
        .Put16(0)          // this disk
        .Put16(0)          // the directory's disk
        .Put16(entryCount) // on this disk
        .Put16(entryCount)
        .Put32(directorySize)
        .Put32(directoryOffset)
        .Put16(0) // comment length
        .WriteTo(sink);
}

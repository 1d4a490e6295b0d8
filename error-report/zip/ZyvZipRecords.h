// The records of a zip archive.
#pragma once

#include "error-report/zip/ZyvDeflateFormat.h"
#include "zyv-lib/portable/util/zyv-time.h"

constexpr uint16_t kZyvZipMethodStored = 0;
constexpr uint16_t kZyvZipMethodDeflate = 8;

constexpr uint16_t kZyvZipFlagBestCompression = 2;
constexpr uint16_t kZyvZipFlagDataDescriptor = 8;

constexpr int kZyvZipMaxNameLength = 260;

struct ZyvZipTimes {
    CZyvTime modified;
    CZyvTime accessed;
    CZyvTime created;
};

struct ZyvZipEntry {
    char name[kZyvZipMaxNameLength]{}; // in the OEM code page, without a terminator
    uint16_t nameLength = 0;
    uint16_t flags = 0;
    uint16_t method = kZyvZipMethodStored;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t attributes = 0;
    uint32_t offset = 0; // of the local header
    ZyvZipTimes times;
};

bool ZyvZipWriteLocalHeader(CZyvByteSink& sink, const ZyvZipEntry& entry);
bool ZyvZipWriteDataDescriptor(CZyvByteSink& sink, const ZyvZipEntry& entry);
bool ZyvZipWriteCentralHeader(CZyvByteSink& sink, const ZyvZipEntry& entry);
bool ZyvZipWriteEndRecord(CZyvByteSink& sink, uint16_t entryCount, uint32_t directorySize,
                          uint32_t directoryOffset);

#include "error-report/zip/ZyvZip.h"

#include "error-report/zip/ZyvZipWriter.h"

struct ZyvZipHandle {
    static constexpr uint32_t kWriterKind = 2;

    uint32_t kind = kWriterKind;
    CZyvZipWriter writer;
};

namespace {

ZyvZipResult CheckHandle(HZyvZip zip) {
    if (!zip)
        return kZyvZipBadArguments;
    return zip->kind == ZyvZipHandle::kWriterKind ? kZyvZipOk : kZyvZipWrongHandleKind;
}

} // namespace

HZyvZip ZyvZipCreate(const void* target, unsigned size, int targetKind, const char* /*password*/) {
    std::unique_ptr<ZyvZipHandle> zip(new (std::nothrow) ZyvZipHandle);
    if (!zip || zip->writer.Create(target, size, targetKind) != kZyvZipOk)
        return nullptr;
    return zip.release();
}

HZyvZip ZyvZipCreateFile(const wchar_t* fileName) {
    return ZyvZipCreate(fileName, 0, kZyvZipFileName, nullptr);
}

ZyvZipResult ZyvZipAdd(HZyvZip zip, const wchar_t* entryName, const void* source, unsigned size,
                       int sourceKind) {
    const ZyvZipResult result = CheckHandle(zip);
    return result == kZyvZipOk ? zip->writer.Add(entryName, source, size, sourceKind) : result;
}

ZyvZipResult ZyvZipAddFile(HZyvZip zip, const wchar_t* entryName, const wchar_t* fileName) {
    return ZyvZipAdd(zip, entryName, fileName, 0, kZyvZipFileName);
}

ZyvZipResult ZyvZipAddMemory(HZyvZip zip, const wchar_t* entryName, const void* data, unsigned size) {
    return ZyvZipAdd(zip, entryName, data, size, kZyvZipMemory);
}

ZyvZipResult ZyvZipClose(HZyvZip zip) {
    const ZyvZipResult result = CheckHandle(zip);
    return result == kZyvZipOk ? std::unique_ptr<ZyvZipHandle>(zip)->writer.Close() : result;
}

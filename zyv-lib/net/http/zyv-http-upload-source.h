#pragma once

#include "zyv-lib/portable/io/zyv-file.h"

#include <cstdint>
#include <vector>

// A request body that is read from a file, block by block. Failures carry the file layer's code and text.
class CZyvHttpUploadSource {
public:
    CZyvHttpUploadSource() = default;
    CZyvHttpUploadSource(const CZyvHttpUploadSource&) = delete;
    CZyvHttpUploadSource& operator=(const CZyvHttpUploadSource&) = delete;
    ~CZyvHttpUploadSource();

    // Prepares a send and takes the file's length. A file that is already open is only rewound.
    bool Open(int& code, CZyvString& error);
    // Reads the next bytes into GetBlock(). None read is the end.
    bool ReadBlock(int& bytesRead, int& code, CZyvString& error) {
        return ReadBlocks(1, bytesRead, code, error);
    }
    bool ReadBlocks(int blockCount, int& bytesRead, int& code, CZyvString& error);
    const char* GetBlock() const { return m_block.data(); }
    bool Rewind(int& code, CZyvString& error);
    bool Close(int& code, CZyvString& error);
    // Closes the file and frees the block.
    void Release();

    // The path of the file that is read.
    const CZyvString& GetName() const { return alternatePath.IsEmpty() ? filePath : alternatePath; }

    CZyvString filePath;
    CZyvString alternatePath; // when given, it is read in place of filePath
    CZyvFileHandle file;
    int64_t length = -1;
    bool deleteWhenDone = false; // the destructor deletes filePath
    bool reopenPerBlock = false; // the file stays closed between blocks, so that others may change it
    int blockSize = 0x8000;

private:
    int64_t m_position = 0; // with reopenPerBlock only
    std::vector<char> m_block;
};

#include "zyv-lib/net/http/zyv-http-upload-source.h"

#include "zyv-lib/net/zyv-net-error.h"

CZyvHttpUploadSource::~CZyvHttpUploadSource() {
    Release();
    if (deleteWhenDone && !filePath.IsEmpty())
        ZyvDeleteFileQuiet(filePath);
}

bool CZyvHttpUploadSource::Open(int& code, CZyvString& error) {
    m_position = 0;
    if (reopenPerBlock && !Close(code, error))
        return false;
    if (file.IsOpen())
        return file.SetPosition(0, code, error);

    if (GetName().IsEmpty())
        return ZyvNetFail(code, error, kZyvNetBadInput, L"bad file to read");
    return ZyvOpenFileForRead(GetName(), file, code, error) && file.GetSize(length, code, error) &&
           (!reopenPerBlock || Close(code, error));
}

bool CZyvHttpUploadSource::ReadBlocks(int blockCount, int& bytesRead, int& code, CZyvString& error) {
    bytesRead = 0;
    m_block.resize(blockCount * blockSize);
    DWORD count = 0;
    if (reopenPerBlock) {
        constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        CZyvFileHandle reopened;
        if (!ZyvOpenFileForReadShared(GetName(), kShareAll, reopened, code, error) ||
            !reopened.SetPosition(m_position, code, error) ||
            !reopened.Read(m_block.data(), m_block.size(), count, code, error) ||
            !reopened.CloseChecked(code, error))
            return false;
        m_position += count;
    } else if (!file.Read(m_block.data(), m_block.size(), count, code, error)) {
        return false;
    }
    bytesRead = static_cast<int>(count);
    return true;
}

bool CZyvHttpUploadSource::Rewind(int& code, CZyvString& error) {
    m_position = 0;
    return reopenPerBlock || file.Rewind(code, error);
}

bool CZyvHttpUploadSource::Close(int& code, CZyvString& error) {
    return !file.IsOpen() || file.CloseChecked(code, error);
}

void CZyvHttpUploadSource::Release() {
    file.Close();
    m_block = std::vector<char>();
}

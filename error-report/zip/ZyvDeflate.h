#pragma once

#include "error-report/zip/ZyvDeflateBlock.h"
#include "error-report/zip/ZyvDeflateWindow.h"

// Makes raw Deflate streams (RFC 1951). It allocates nothing, but is itself half a megabyte: keep it off the
// stack, and use it for one stream after another.
class CZyvDeflate {
public:
    static constexpr int kMinLevel = 1;
    static constexpr int kMaxLevel = 8;

    // Compresses all of the source. A higher level searches longer.
    bool Compress(CZyvByteSource& source, CZyvByteSink& sink, int level);
    // Why the last stream failed; null when it did not.
    const char* GetFailure() const { return m_status.GetFailure(); }

private:
    void TokenizeInput(int level);
    void WriteBlock(unsigned heldBack, bool bFinal);

    CZyvDeflateStatus m_status;
    CZyvDeflateWindow m_window;
    CZyvDeflateBlock m_block;
    CZyvBitWriter m_writer;
};

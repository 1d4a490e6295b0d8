#include "error-report/zip/ZyvDeflate.h"

namespace {

struct Effort {
    unsigned goodLength;  // a better match than this is looked for with a quarter of the tries
    unsigned lazyLength;  // a better match than this is not looked for
    unsigned niceLength;  // a match this long ends a search
    unsigned chainLength; // the tries of a search

    bool operator==(const Effort&) const = default;
};

constexpr Effort EffortOfLevel(unsigned level) {
    return {4 * level, 16 * level, 32 * level + 2, 4u << level};
}
static_assert(EffortOfLevel(8) == Effort{32, 128, 258, 1024});

ZyvDeflateMatch FindBetterMatch(CZyvDeflateWindow& window, unsigned toBeat, const Effort& effort) {
    if (toBeat >= effort.lazyLength)
        return {};
    const unsigned tries = toBeat >= effort.goodLength ? effort.chainLength / 4 : effort.chainLength;
    return window.FindMatch(toBeat, tries, effort.niceLength);
}

} // namespace

bool CZyvDeflate::Compress(CZyvByteSource& source, CZyvByteSink& sink, int level) {
    m_status = {};
    if (!m_status.Check(level >= kMinLevel && level <= kMaxLevel, "bad pack level"))
        return false;

    m_window.Start(source, m_status);
    m_writer.Start(sink, m_status);
    m_block.Clear();
    TokenizeInput(level);
    WriteBlock(0, true);
    m_writer.PadToByte();
    m_writer.Flush();
    return !GetFailure();
}

// Lazy evaluation: a match is held back for one byte, and gives way when a longer one begins there.
void CZyvDeflate::TokenizeInput(int level) {
    const Effort effort = EffortOfLevel(level);
    ZyvDeflateMatch held; // begins one byte behind the cursor
    while (m_window.Fill() && !GetFailure()) {
        if (m_block.IsFull())
            WriteBlock(held.length > 0 ? 1 : 0, false);

        const ZyvDeflateMatch found = FindBetterMatch(m_window, held.length, effort);
        if (found.length > 0) {
            if (held.length > 0)
                m_block.AddLiteral(m_window.GetLastPassedByte());
            m_window.Advance(1);
        } else if (held.length > 0) {
            if (!m_status.Check(held.length - 1 <= m_window.GetLookahead(), "insufficient lookahead"))
                return;
            m_block.AddMatch(held);
            m_window.Advance(held.length - 1);
        } else {
            m_window.Advance(1);
            m_block.AddLiteral(m_window.GetLastPassedByte());
        }
        held = found;
    }
}

void CZyvDeflate::WriteBlock(unsigned heldBack, bool bFinal) {
    const auto passed = m_window.GetPassedBytes();
    m_block.Write(m_writer, passed.first(passed.size() - heldBack), bFinal, m_status);
}

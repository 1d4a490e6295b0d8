#include "error-report/zip/ZyvDeflateWindow.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned kWordSize = sizeof(uint32_t);
constexpr uint32_t kFirstThreeBytes = 0x00FFFFFF;
// From further back, three bytes take more bits as a match than as literals.
constexpr unsigned kMaxShortMatchDistance = 4096;

uint32_t LoadWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

uint32_t Hash(uint32_t word, unsigned bits) {
    constexpr uint32_t kGoldenRatio = 0x9E3779B1;
    return (word * kGoldenRatio) >> (32 - bits);
}

unsigned CountEqualBytes(const uint8_t* a, const uint8_t* b, unsigned limit) {
    unsigned count = 0;
    for (; count + kWordSize <= limit; count += kWordSize) {
        if (const uint32_t difference = LoadWord(a + count) ^ LoadWord(b + count))
            return count + std::countr_zero(difference) / 8;
    }
    while (count < limit && a[count] == b[count])
        ++count;
    return count;
}

bool IsWithin(uint32_t distance, unsigned reach) {
    return distance != 0 && distance <= reach;
}

} // namespace

void CZyvDeflateWindow::Start(CZyvByteSource& source, CZyvDeflateStatus& status) {
    m_source = &source;
    m_status = &status;
    m_bSourceEnded = false;
    m_indexed = m_cursor = m_end = 0;
    // Puts place 0, which the cleared tables name, out of reach.
    m_placeOfFirstByte = kDeflateMaxDistance + 1;
    m_chainHeads.fill(0);
    m_shortHeads.fill(0);
}

void CZyvDeflateWindow::SlideAndRead() {
    if (m_cursor + kDeflateMaxMatch >= m_bytes.size()) {
        const unsigned dropped = m_cursor - kDeflateMaxDistance;
        std::memmove(m_bytes.data(), &m_bytes[dropped], m_end - dropped);
        m_placeOfFirstByte += dropped;
        m_indexed -= dropped;
        m_cursor -= dropped;
        m_end -= dropped;
    }
    while (GetLookahead() < kDeflateMaxMatch && !m_bSourceEnded) {
        const auto room = std::span(m_bytes).subspan(m_end);
        size_t count = 0;
        if (m_status->Check(room.size() >= 2, "more < 2") &&
            m_status->Check(m_source->Read(room, count), "cannot read"))
            m_end += count;
        m_bSourceEnded = count == 0 || m_status->GetFailure();
    }
}

inline CZyvDeflateWindow::Candidates CZyvDeflateWindow::IndexPlace(unsigned offset) {
    const uint32_t word = LoadWord(&m_bytes[offset]);
    const uint32_t place = m_placeOfFirstByte + offset;
    const Candidates candidates{
        place - std::exchange(m_chainHeads[Hash(word, kChainHashBits)], place),
        place - std::exchange(m_shortHeads[Hash(word & kFirstThreeBytes, kShortHashBits)], place)};
    m_chainSteps[place % kDeflateMaxDistance] = std::min<uint32_t>(candidates.chainDistance, UINT16_MAX);
    return candidates;
}

inline CZyvDeflateWindow::Candidates CZyvDeflateWindow::IndexThroughCursor() {
    const unsigned cursor = m_cursor;
    for (unsigned offset = m_indexed; offset < cursor; ++offset)
        IndexPlace(offset);
    m_indexed = cursor + 1;
    return IndexPlace(cursor);
}

ZyvDeflateMatch CZyvDeflateWindow::FindMatch(unsigned toBeat, unsigned maxTries, unsigned niceLength) {
    const unsigned maxLength = std::min(GetLookahead(), kDeflateMaxMatch);
    if (maxLength < kWordSize || maxLength <= toBeat)
        return {};

    const Candidates candidates = IndexThroughCursor();
    const uint8_t* here = &m_bytes[m_cursor];
    const uint32_t place = m_placeOfFirstByte + m_cursor;
    const unsigned reach = std::min(m_cursor, kDeflateMaxDistance);

    ZyvDeflateMatch best;
    if (toBeat < kDeflateMinMatch &&
        IsWithin(candidates.shortDistance, std::min(reach, kMaxShortMatchDistance)) &&
        ((LoadWord(here) ^ LoadWord(here - candidates.shortDistance)) & kFirstThreeBytes) == 0)
        best = {kDeflateMinMatch, candidates.shortDistance};

    // A longer match has to agree in the word that ends one byte beyond the best so far. That word is usually
    // rarer than the first one, so the search changes to its chain, once past the distances at which the
    // word would lie ahead of the index.
    unsigned probe = std::max(toBeat + 1, kWordSize) - kWordSize;
    unsigned chainOffset = 0;
    for (uint32_t distance = candidates.chainDistance; IsWithin(distance, reach) && maxTries > 0;
         --maxTries) {
        const uint8_t* there = here - distance;
        if (LoadWord(there) == LoadWord(here) && LoadWord(there + probe) == LoadWord(here + probe)) {
            const unsigned length = CountEqualBytes(here, there, maxLength);
            if (length >= probe + kWordSize) {
                best = {length, distance};
                if (length >= std::min(niceLength, maxLength))
                    break;
                probe = length + 1 - kWordSize;
            }
        }
        if (chainOffset != probe && distance >= probe) {
            chainOffset = probe;
            distance = place + probe - m_chainHeads[Hash(LoadWord(here + probe), kChainHashBits)];
        } else {
            distance += m_chainSteps[(place + chainOffset - distance) % kDeflateMaxDistance];
        }
    }
    return best;
}

#include "error-report/ui/KvDialogTemplate.h"

#include "zyv-lib/portable/diag/zyv-assert.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr size_t kGrowthUnit = 1024;
constexpr UINT kMemoryFlags = GMEM_MOVEABLE | GMEM_ZEROINIT;

constexpr WORD kExtendedVersion = 1;
constexpr WORD kExtendedSignature = 0xFFFF;
constexpr WORD kNumberFollows = 0xFFFF;
constexpr WORD kNoItemsYet = 0;
constexpr DWORD kItemStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Positions in the header, counted in words.
constexpr size_t kSignatureWord = 1;
constexpr size_t kClassicItemCountWord = 4;
constexpr size_t kExtendedItemCountWord = 8;

} // namespace

void CKvDialogTemplate::AddHeader(const KvDialogHeader& header) {
    const DWORD style = header.fontFace ? header.style | DS_SETFONT : header.style & ~DS_SETFONT;
    if (header.bExtended)
        AddFields(kExtendedVersion, kExtendedSignature, header.helpId, header.exStyle, style);
    else
        AddFields(style, header.exStyle);
    AddFields(kNoItemsYet, header.box);
    AddNameOrNumber(header.menu);
    AddNameOrNumber(header.windowClass);
    AddString(header.title);

    if (header.fontFace) {
        AddFields(header.pointSize);
        if (header.bExtended)
            AddFields(header.weight, header.italic, header.charSet);
        AddString(header.fontFace);
    }
}

void CKvDialogTemplate::AddItem(const KvDialogItem& item) {
    if (!Get())
        return;
    constexpr DWORD kPadding = 0;
    AddData(&kPadding, -GetSize() % sizeof kPadding);

    const DWORD style = item.style | kItemStyle;
    if (IsExtended())
        AddFields(item.helpId, item.exStyle, style, item.box, DWORD{item.id});
    else
        AddFields(style, item.exStyle, item.box, item.id);
    AddNameOrNumber(item.windowClass);
    AddString(item.title);
    AddFields(static_cast<WORD>(item.creationData.size()));
    AddData(item.creationData.data(), item.creationData.size());

    ++reinterpret_cast<WORD*>(m_begin)[IsExtended() ? kExtendedItemCountWord : kClassicItemCountWord];
}

void CKvDialogTemplate::AddString(const wchar_t* text) {
    if (!text)
        text = L"";
    AddData(text, (std::wcslen(text) + 1) * sizeof(wchar_t));
}

void CKvDialogTemplate::AddNameOrNumber(const wchar_t* name) {
    if (name && IS_INTRESOURCE(name))
        AddFields(kNumberFollows, LOWORD(name));
    else
        AddString(name);
}

void CKvDialogTemplate::AddData(const void* bytes, size_t count) {
    if (m_bIncomplete || count == 0)
        return;
    if (count > m_capacity - GetSize() && !Grow((count / kGrowthUnit + 1) * kGrowthUnit)) {
        m_bIncomplete = true;
        AtlThrow(kZyvOutOfMemory, "KvDialogTemplate", __LINE__);
        return;
    }
    std::memcpy(m_end, bytes, count);
    m_end += count;
}

// On failure the memory stays as it was.
bool CKvDialogTemplate::Grow(size_t step) {
    const size_t size = GetSize();
    const size_t capacity = m_capacity + step;
    if (capacity <= m_capacity)
        return false;

    if (m_memory)
        GlobalUnlock(m_memory.Get());
    const HGLOBAL grown = m_memory ? GlobalReAlloc(m_memory.Get(), capacity, kMemoryFlags)
                                   : GlobalAlloc(kMemoryFlags, capacity);
    if (grown) {
        m_memory.Detach();
        m_memory.Reset(grown);
        m_capacity = capacity;
    }
    if (m_memory) {
        m_begin = static_cast<BYTE*>(GlobalLock(m_memory.Get()));
        m_end = m_begin + size;
    }
    return grown != nullptr;
}

void CKvDialogTemplate::Free() {
    if (m_memory)
        GlobalUnlock(m_memory.Get());
    m_memory.Reset();
    m_begin = m_end = nullptr;
    m_capacity = 0;
    m_bIncomplete = false;
}

const DLGTEMPLATE* CKvDialogTemplate::Get() const {
    return m_bIncomplete ? nullptr : reinterpret_cast<const DLGTEMPLATE*>(m_begin);
}

bool CKvDialogTemplate::IsExtended() const {
    return reinterpret_cast<const WORD*>(m_begin)[kSignatureWord] == kExtendedSignature;
}

#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <windows.h>

#include <cstddef>
#include <span>

// In dialog units.
struct KvDialogBox {
    short x = 0;
    short y = 0;
    short width = 0;
    short height = 0;
};

// A class or a menu is a text, a number made with MAKEINTRESOURCEW, or null for none.
struct KvDialogHeader {
    bool bExtended = true;
    const wchar_t* title = nullptr;
    KvDialogBox box = {};
    DWORD style = 0; // DS_SETFONT follows from the font face
    DWORD exStyle = 0;
    const wchar_t* fontFace = nullptr;
    WORD pointSize = 0;
    WORD weight = 0; // this and the next three exist in the extended form only
    BYTE italic = 0;
    BYTE charSet = 0;
    DWORD helpId = 0;
    const wchar_t* windowClass = nullptr;
    const wchar_t* menu = nullptr;
};

struct KvDialogItem {
    const wchar_t* windowClass = nullptr;
    WORD id = 0;
    KvDialogBox box = {};
    DWORD style = 0; // every item is also a visible child that clips its siblings and children
    DWORD exStyle = 0;
    const wchar_t* title = nullptr;
    std::span<const std::byte> creationData = {};
    DWORD helpId = 0; // extended form only
};

inline const wchar_t* const kKvButtonClass = MAKEINTRESOURCEW(0x0080);
inline const wchar_t* const kKvStaticClass = MAKEINTRESOURCEW(0x0082);

// Builds a dialog template in memory: one header, then the items in the header's form.
class CKvDialogTemplate {
public:
    CKvDialogTemplate() = default;
    CKvDialogTemplate(const CKvDialogTemplate&) = delete;
    CKvDialogTemplate& operator=(const CKvDialogTemplate&) = delete;
    ~CKvDialogTemplate() { Free(); }

    void AddHeader(const KvDialogHeader& header);
    void AddItem(const KvDialogItem& item);
    // With its terminator; null counts as empty.
    void AddString(const wchar_t* text);
    void AddData(const void* bytes, size_t count);
    void Free();

    // Null when nothing was added, and when something is missing because memory ran out.
    const DLGTEMPLATE* Get() const;
    size_t GetSize() const { return m_end - m_begin; }
    size_t GetCapacity() const { return m_capacity; }

private:
    template <typename... Fields>
    void AddFields(Fields... fields) {
        (AddData(&fields, sizeof fields), ...);
    }
    void AddNameOrNumber(const wchar_t* name);
    bool Grow(size_t step);
    bool IsExtended() const;

    CZyvHolder<HGLOBAL, GlobalFree> m_memory; // locked for as long as it is held
    BYTE* m_begin = nullptr;
    BYTE* m_end = nullptr;
    size_t m_capacity = 0;
    bool m_bIncomplete = false;
};

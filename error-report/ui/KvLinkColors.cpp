#include "error-report/ui/KvLinkColors.h"

#include "zyv-lib/portable/text/zyv-wcs.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <iterator>

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Microsoft\\Internet Explorer\\Settings";

// Ends the text at its first comma and gives what follows; an empty text when there is no comma.
wchar_t* CutAtComma(wchar_t* text) {
    while (*text && *text != L',')
        text = CharNextW(text);
    if (*text)
        *text++ = L'\0';
    return text;
}

void ReadColor(HKEY key, const wchar_t* name, COLORREF& color) {
    wchar_t text[std::size(L"255,255,255")];
    DWORD size = sizeof text;
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        return;
    const size_t units = size / sizeof(wchar_t);
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || units == 0 || text[units - 1] != L'\0')
        return;
    if (const COLORREF chosen = KvParseRgbColor(text); chosen != CLR_INVALID)
        color = chosen;
}

} // namespace

COLORREF KvParseRgbColor(wchar_t* text) {
    wchar_t* const greenText = CutAtComma(text);
    wchar_t* const blueText = CutAtComma(greenText);
    if (!*blueText)
        return CLR_INVALID;
    const long red = ZyvWcsToL(text, nullptr, 10);
    const long green = ZyvWcsToL(greenText, nullptr, 10);
    const long blue = ZyvWcsToL(blueText, nullptr, 10);
    return red == -1 || green == -1 || blue == -1 ? CLR_INVALID : RGB(red, green, blue);
}

void KvReadLinkColors(COLORREF& link, COLORREF& visited) {
    CZyvHolder<HKEY, RegCloseKey> key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ | KEY_WRITE, key.Receive()) !=
        ERROR_SUCCESS)
        return;
    ReadColor(key.Get(), L"Anchor Color", link);
    ReadColor(key.Get(), L"Anchor Color Visited", visited);
}

#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/ZyvHolders.h"

#include <windows.h>

// An open registry key that reads values and reports every failure as text. A failure replaces `error`.
class CSafeRegKey {
public:
    virtual ~CSafeRegKey() = default;

    // `root` must be HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT or HKEY_USERS.
    // On failure the object keeps the key it held.
    bool Open(HKEY root, const wchar_t* subkey, CZyvString& error, REGSAM access = KEY_READ);

    // Reads a value of any type as text, without its terminator. A null or empty name is the key's default
    // value. On failure `value` stays as it was.
    bool ReadString(CZyvString& value, const wchar_t* name, CZyvString& error) const;

    // Reads a REG_DWORD value. On failure `value` stays as it was.
    bool ReadDword(DWORD& value, const wchar_t* name, CZyvString& error) const;

private:
    bool CheckOpen(const wchar_t* name, CZyvString& error) const;
    bool FailRead(const wchar_t* name, CZyvString& error) const;

    CZyvHolder<HKEY, RegCloseKey> m_key;
    CZyvString m_name; // as in HKEY_CURRENT_USER\Software, for error texts
};

// Read one value. Preset `value` with your default: a failure leaves it in place.
void ZyvRegReadString(CZyvString& value, HKEY root, const wchar_t* subkey, const wchar_t* name,
                      REGSAM extraAccess = KEY_READ);
void ZyvRegReadDword(DWORD& value, HKEY root, const wchar_t* subkey, const wchar_t* name,
                     REGSAM extraAccess = KEY_READ);

// The same as expressions. A failure gives an empty text, or `fallback`.
CZyvString ZyvRegGetString(HKEY root, const wchar_t* subkey, const wchar_t* name);
DWORD ZyvRegGetDword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD fallback);

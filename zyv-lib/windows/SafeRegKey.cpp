#include "zyv-lib/windows/SafeRegKey.h"

#include "zyv-lib/portable/diag/zyv-assert.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <vector>

namespace {

constexpr ZyvAssertSite kBadRoot{"SafeRegKey", 20};

// Null after an assertion for anything but the four roots that we read from.
const wchar_t* GetRootName(HKEY root, const wchar_t* subkey) {
    if (root == HKEY_CURRENT_USER)
        return L"HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE)
        return L"HKEY_LOCAL_MACHINE";
    if (root == HKEY_CLASSES_ROOT)
        return L"HKEY_CLASSES_ROOT";
    if (root == HKEY_USERS)
        return L"HKEY_USERS";
    ZyvAssert(kBadRoot, 0, root ? nullptr : subkey);
    return nullptr;
}

// Resizes `units` to the whole UTF-16 units of the value; an odd last byte is dropped.
LSTATUS QueryUnits(HKEY key, const wchar_t* name, std::vector<wchar_t>& units) {
    DWORD size = units.size() * sizeof(wchar_t);
    const auto query = [&] {
        return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(units.data()), &size);
    };
    LSTATUS status = query();
    if (status == ERROR_MORE_DATA) {
        units.resize(size / sizeof(wchar_t) + 1);
        status = query();
    }
    if (status == ERROR_SUCCESS)
        units.resize(size / sizeof(wchar_t));
    return status;
}

} // namespace

bool CSafeRegKey::Open(HKEY root, const wchar_t* subkey, CZyvString& error, REGSAM access) {
    const wchar_t* rootName = GetRootName(root, subkey);
    HKEY key = nullptr;
    const LSTATUS status = rootName ? RegOpenKeyExW(root, subkey, 0, access, &key) : ERROR_INVALID_HANDLE;
    if (status != ERROR_SUCCESS) {
        error.Format(L"Cannot open registry key '%s' in '%s': %s", subkey, rootName,
                     ZyvGetErrorText(status).GetString());
        return false;
    }
    m_key.Reset(key);
    m_name = CZyvString(rootName) + L"\\" + CZyvString(subkey);
    return true;
}

bool CSafeRegKey::ReadString(CZyvString& value, const wchar_t* name, CZyvString& error) const {
    if (!CheckOpen(name, error))
        return false;
    std::vector<wchar_t> units(MAX_PATH);
    if (QueryUnits(m_key.Get(), name, units) != ERROR_SUCCESS)
        return FailRead(name, error);
    // The registry stores whatever it was given, so the terminator may be missing.
    if (!units.empty() && units.back() == L'\0')
        units.pop_back();
    value.SetString(units.data(), static_cast<int>(units.size()));
    return true;
}

bool CSafeRegKey::ReadDword(DWORD& value, const wchar_t* name, CZyvString& error) const {
    if (!CheckOpen(name, error))
        return false;
    DWORD number = 0;
    DWORD type = REG_NONE;
    DWORD size = sizeof number;
    const LSTATUS status =
        RegQueryValueExW(m_key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof number)
        return FailRead(name, error);
    value = number;
    return true;
}

bool CSafeRegKey::CheckOpen(const wchar_t* name, CZyvString& error) const {
    if (!m_key)
        error.Format(L"Cannot get registry value '%s' in '%s': parent was not created", name,
                     m_name.GetString());
    return m_key.IsValid();
}

bool CSafeRegKey::FailRead(const wchar_t* name, CZyvString& error) const {
    error.Format(L"Cannot read registry value '%s' in '%s'", name, m_name.GetString());
    return false;
}

void ZyvRegReadString(CZyvString& value, HKEY root, const wchar_t* subkey, const wchar_t* name,
                      REGSAM extraAccess) {
    CSafeRegKey key;
    CZyvString error;
    if (key.Open(root, subkey, error, KEY_READ | extraAccess))
        key.ReadString(value, name, error);
}

void ZyvRegReadDword(DWORD& value, HKEY root, const wchar_t* subkey, const wchar_t* name,
                     REGSAM extraAccess) {
    CSafeRegKey key;
    CZyvString error;
    if (key.Open(root, subkey, error, KEY_READ | extraAccess))
        key.ReadDword(value, name, error);
}

CZyvString ZyvRegGetString(HKEY root, const wchar_t* subkey, const wchar_t* name) {
    CZyvString value;
    ZyvRegReadString(value, root, subkey, name);
    return value;
}

DWORD ZyvRegGetDword(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD fallback) {
    ZyvRegReadDword(fallback, root, subkey, name);
    return fallback;
}

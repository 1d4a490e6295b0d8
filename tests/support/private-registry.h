#pragma once

#include <doctest/doctest.h>

#include <windows.h>

#include <string>

// While it lives, this process sees an empty registry branch of its own in place of one predefined key.
// Other processes are not affected. Keep at most one per predefined key.
//
//     CPrivateRegistry registry(HKEY_CURRENT_USER);
//     registry.SetString(L"Software\\Zyvan Systems", L"KavitaneFolder", L"C:\\Kavitane");
class CPrivateRegistry {
public:
    explicit CPrivateRegistry(HKEY root = HKEY_CURRENT_USER) : m_root(root) {
        static int branchCount = 0;
        m_name = L"Software\\kv-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++branchCount);
        // Not HKEY_CURRENT_USER itself, which another instance may have replaced.
        REQUIRE(RegOpenKeyExW(HKEY_USERS, L".Default", 0, KEY_ALL_ACCESS, &m_parent) == ERROR_SUCCESS);
        // A killed run may have left a branch under the same process id.
        RegDeleteTreeW(m_parent, m_name.c_str());
        m_branch = CreateKey(m_parent, m_name);
        REQUIRE(RegOverridePredefKey(m_root, m_branch) == ERROR_SUCCESS);
    }

    CPrivateRegistry(const CPrivateRegistry&) = delete;
    CPrivateRegistry& operator=(const CPrivateRegistry&) = delete;

    ~CPrivateRegistry() {
        RegOverridePredefKey(m_root, nullptr);
        RegCloseKey(m_branch);
        RegDeleteTreeW(m_parent, m_name.c_str());
        RegCloseKey(m_parent);
    }

    // The setters create the subkey as needed. An empty name is the key's default value.
    void SetBytes(const std::wstring& subkey, const std::wstring& name, DWORD type, const void* bytes,
                  size_t size) const {
        const HKEY key = CreateKey(m_branch, subkey);
        const LSTATUS status =
            RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(bytes), size);
        RegCloseKey(key);
        REQUIRE(status == ERROR_SUCCESS);
    }

    void SetString(const std::wstring& subkey, const std::wstring& name, const std::wstring& text) const {
        SetBytes(subkey, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }

    void SetDword(const std::wstring& subkey, const std::wstring& name, DWORD number) const {
        SetBytes(subkey, name, REG_DWORD, &number, sizeof number);
    }

private:
    static HKEY CreateKey(HKEY parent, const std::wstring& subkey) {
        HKEY key = nullptr;
        REQUIRE(RegCreateKeyExW(parent, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) == ERROR_SUCCESS);
        return key;
    }

    HKEY m_root;
    HKEY m_parent = nullptr;
    HKEY m_branch = nullptr;
    std::wstring m_name;
};

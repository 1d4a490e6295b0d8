/*
 * Builds a registry branch named after the process id, fills it, and then maps both
 * HKEY_CURRENT_USER and HKEY_CLASSES_ROOT to it. One branch can serve both roots, as the settings
 * lie under Software and the class under http.
 */
#include "stand-ins/crash/private-settings.h"

#include <stdexcept>

namespace standin {
namespace {

using CKey = CZyvHolder<HKEY, RegCloseKey>;

void Check(LSTATUS status) {
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("cannot set up the private settings");
}

// Level by level, or the keys on the way would not be volatile everywhere.
CKey CreateKey(HKEY parent, std::initializer_list<const wchar_t*> path) {
    CKey key;
    for (const wchar_t* name : path) {
        CKey child;
        // The first name is created under `parent`, each later one under the key made just before
        // it.
        Check(RegCreateKeyExW(key ? key.Get() : parent, name, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, child.Receive(), nullptr));
        key = std::move(child);
    }
    return key;
}

void SetText(const CKey& key, const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the closing null: "abc" takes 8.
    Check(
        RegSetKeyValueW(key.Get(), nullptr, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
}

} // namespace

CPrivateSettings::CPrivateSettings(const std::wstring& proxy, const std::wstring& httpCommand)
    : m_branchName(L"Software\\play-crash-" + std::to_wstring(GetCurrentProcessId())),
      m_branch(CreateKey(HKEY_CURRENT_USER, {m_branchName.c_str()})) {
    const CKey internet = CreateKey(
        m_branch.Get(), {L"Software", L"Microsoft", L"Windows", L"CurrentVersion", L"Internet Settings"});
    const DWORD enabled = 1;
    SetText(internet, L"ProxyServer", proxy);
    Check(RegSetKeyValueW(internet.Get(), nullptr, L"ProxyEnable", REG_DWORD, &enabled, sizeof enabled));
    SetText(CreateKey(m_branch.Get(), {L"http"}), L"URL Protocol", L"");
    SetText(CreateKey(m_branch.Get(), {L"http", L"shell", L"open", L"command"}), nullptr, httpCommand);

    // Last, because a key created under HKEY_CURRENT_USER after this would land inside the branch.
    Check(RegOverridePredefKey(HKEY_CURRENT_USER, m_branch.Get()));
    Check(RegOverridePredefKey(HKEY_CLASSES_ROOT, m_branch.Get()));
}

CPrivateSettings::~CPrivateSettings() {
    // The mappings must go first. The branch's name is relative to the real HKEY_CURRENT_USER, and
    // while that is still mapped the deletion would search the branch itself and leave it behind.
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_branchName.c_str());
}

} // namespace standin

#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <string>

namespace standin {

// While it lives, this process sees no user settings and no registered classes but a proxy and a command that
// opens http URLs. Other processes see nothing of it, and the keys are volatile in case this one is killed.
class CPrivateSettings {
public:
    CPrivateSettings(const std::wstring& proxy, const std::wstring& httpCommand);
    ~CPrivateSettings();

private:
    const std::wstring m_branchName;
    const CZyvHolder<HKEY, RegCloseKey> m_branch;
};

} // namespace standin

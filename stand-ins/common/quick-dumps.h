#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <dbghelp.h>

namespace standin {

// Before it writes a dump, Wine's DbgHelp reads the symbols of every module, which takes many seconds and
// changes nothing in the dump. While this lives, it reads them only on demand.
class CQuickDumps {
public:
    CQuickDumps() { m_dbgHelp.GetProc<decltype(&SymSetOptions)>("SymSetOptions")(SYMOPT_DEFERRED_LOADS); }

private:
    const CZyvModule m_dbgHelp{LoadLibraryW(L"dbghelp.dll")};
};

} // namespace standin

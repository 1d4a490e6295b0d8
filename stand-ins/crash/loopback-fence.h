#pragma once

#include <windows.h>

namespace standin {

// From now on the module can look up no name and connect to loopback only; each attempt is printed.
// A proxy setting alone would not do: when the proxy fails, the plug-in goes to its upload host directly.
void FenceIn(HMODULE module);

} // namespace standin

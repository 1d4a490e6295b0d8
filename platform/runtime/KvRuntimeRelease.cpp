#include "platform/runtime/KvRuntimeRelease.h"

// The C++ library's own release of what it keeps until the process ends. It declares it in no header.
namespace __gnu_cxx {
void __freeres() noexcept;
}

// The reserve is taken from the heap when the module is loaded, and the library would leave it there when the
// module is freed, since it expects to live as long as the process. A browser that loads the plug-in again
// and again would lose it each time.
void KvReleaseRuntimeReserve() {
    __gnu_cxx::__freeres();
}

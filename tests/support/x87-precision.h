#pragma once

#include "stand-ins/common/thread.h"

#include <float.h>

#include <functional>
#include <string>

// The precisions to which the x87 unit rounds: 53 bits on a browser's threads (the Windows default), 64 on
// the main thread of a MinGW program, and 24 on a thread where a graphics library asked for speed.
inline constexpr unsigned kX87Precisions[] = {_PC_24, _PC_53, _PC_64};

inline std::string X87PrecisionName(unsigned precision) {
    return precision == _PC_24 ? "24 bits" : precision == _PC_53 ? "53 bits" : "64 bits";
}

// Runs the work on a new thread whose x87 unit rounds to the precision, and waits for it. Gives whether
// the precision was set.
inline bool RunAtX87Precision(unsigned precision, const std::function<void()>& work) {
    bool bSet = false;
    standin::RunOnOtherThread([&] {
        _controlfp(precision, _MCW_PC);
        bSet = (_controlfp(0, 0) & _MCW_PC) == precision;
        work();
    });
    return bSet;
}

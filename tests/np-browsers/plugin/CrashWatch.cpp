// A crash or fatal assertion in the plug-in makes it write a report and then wait for an answer that no test
// gives. This ends the test program as soon as a report begins, and not at its time-out.
#include "stand-ins/common/user.h"

#include <doctest/doctest.h>

namespace {

constexpr DWORD kGlanceMilliseconds = 250;
constexpr int kProductMarkerId = 13749;

class CCrashWatch {
public:
    ~CCrashWatch() { SetEvent(m_leave.Get()); }

private:
    void Watch() const {
        while (WaitForSingleObject(m_leave.Get(), kGlanceMilliseconds) == WAIT_TIMEOUT) {
            for (const HWND dialog : standin::FindOwnDialogs()) {
                if (GetDlgItem(dialog, kProductMarkerId)) {
                    FAIL_CHECK("the plug-in has begun a crash report");
                    TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
                }
            }
        }
    }

    const CZyvHandle m_leave{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    const standin::CThread m_thread{[this] { Watch(); }};
};

const CCrashWatch g_crashWatch;

} // namespace

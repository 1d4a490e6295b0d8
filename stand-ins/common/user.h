#pragma once

#include "stand-ins/common/thread.h"

#include <atomic>
#include <string>
#include <vector>

namespace standin {

// Sits in front of this process while it lives, and answers every dialog that waits for an answer.
// Prints each as one line: "dialog: TITLE | TEXT | TEXT...", or "covered dialog: ..." when it lies
// behind another of this process.
class CUser {
public:
    // What to do with a question: "yes", "no", or "yes-unchecked", which first clears the check box. The
    // first question is read for `firstThought` milliseconds before it is answered.
    explicit CUser(std::wstring answer, DWORD firstThought = 0)
        : m_answer(std::move(answer)), m_firstThought(firstThought) {}
    ~CUser() { m_bLeaving = true; }

private:
    static bool LoadDisplayDriver();
    void Watch() const;
    void Answer(HWND dialog) const;

    const std::wstring m_answer;
    const DWORD m_firstThought;
    std::atomic<bool> m_bLeaving = false;
    // Before the watching thread begins.
    const bool m_bDriverLoaded = LoadDisplayDriver();
    const CThread m_thread{[this] { Watch(); }};
};

// The dialogs of this process that can be seen, from front to back.
std::vector<HWND> FindOwnDialogs();

// Prints a line at once, so that it survives a crash.
void Say(const std::string& line);

} // namespace standin

// Records assertions through the hook while it lives. One at a time.
#pragma once

#include "zyv-lib/portable/diag/zyv-assert.h"

#include <string>
#include <utility>
#include <vector>

struct RecordedAssert {
    std::string file;
    int line;
    int code;
    std::wstring message;
    bool bFatal;
};

class CAssertRecorder {
public:
    // With bThrowOnFatal a fatal assertion throws CZyvAssertException*, as under the product's hook.
    explicit CAssertRecorder(bool bThrowOnFatal = false) : m_bThrowOnFatal(bThrowOnFatal) {
        g_pCurrent = this;
        ZyvSetAssertHook(Record);
    }
    ~CAssertRecorder() { ZyvSetAssertHook(nullptr); }
    CAssertRecorder(const CAssertRecorder&) = delete;
    CAssertRecorder& operator=(const CAssertRecorder&) = delete;

    const std::vector<RecordedAssert>& All() const { return m_asserts; }
    bool IsEmpty() const { return m_asserts.empty(); }

    // What was recorded since the last call, as in "zyv-string:621, zyv-utf:555 fatal".
    std::string Take() {
        std::string text;
        for (const RecordedAssert& entry : std::exchange(m_asserts, {})) {
            text += text.empty() ? "" : ", ";
            text += entry.file + ":" + std::to_string(entry.line) + (entry.bFatal ? " fatal" : "");
        }
        return text;
    }

private:
    static int Record(const char* file, int line, int code, const wchar_t* message, int bFatal) {
        static CZyvAssertException exception;
        g_pCurrent->m_asserts.push_back({file, line, code, message ? message : L"", bFatal != 0});
        if (bFatal && g_pCurrent->m_bThrowOnFatal)
            throw &exception;
        return 1;
    }

    static inline CAssertRecorder* g_pCurrent = nullptr;
    bool m_bThrowOnFatal;
    std::vector<RecordedAssert> m_asserts;
};

#pragma once

#include <doctest/doctest.h>

#include <windows.h>

// A real window of a class of its own choosing, for as long as the object lives.
class CTestWindow {
public:
    CTestWindow(const wchar_t* className, DWORD style, HWND parent = nullptr,
                WNDPROC handler = DefWindowProcW)
        : m_className(className) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = handler;
        windowClass.lpszClassName = className;
        RegisterClassW(&windowClass); // fails, harmlessly, when another window has the class already
        m_window =
            CreateWindowW(className, L"", style, 100, 100, 300, 200, parent, nullptr, nullptr, nullptr);
        REQUIRE(m_window);
    }
    CTestWindow(const CTestWindow&) = delete;
    CTestWindow& operator=(const CTestWindow&) = delete;
    ~CTestWindow() {
        DestroyWindow(m_window);
        UnregisterClassW(m_className, nullptr);
    }

    operator HWND() const { return m_window; }

private:
    const wchar_t* m_className;
    HWND m_window;
};

// What the plug-in's objects offer the product's add-on beyond Internet Explorer's own interfaces.
// The order of the members is the binary contract.
#pragma once

#include <windows.h>
#include <oaidl.h>

// The add-on's way back to the page. Every frame object implements it.
struct IKavitaneJSHost : IDispatch {
    // Calls a function of the frame's page. Each argument and the result may be null.
    // An asynchronous call may come from any thread and has no result. A synchronous one is
    // made on the plug-in thread only, and its result is the function's answer as a VT_BSTR.
    virtual HRESULT STDMETHODCALLTYPE CallJS(BSTR name, VARIANT_BOOL bAsync, VARIANT* arg1, VARIANT* arg2,
                                             VARIANT* arg3, VARIANT* arg4, VARIANT* arg5,
                                             VARIANT* result) = 0;

    // Queues a function of the C calling convention to the plug-in thread.
    virtual HRESULT STDMETHODCALLTYPE RunOnPluginThread(void (*callback)(void* data), void* data) = 0;

    virtual HRESULT STDMETHODCALLTYPE GetToolbarVisible(VARIANT_BOOL* visible) = 0;

    // Records the user's wish and tells the extension through "OnShowToolbar".
    virtual HRESULT STDMETHODCALLTYPE ShowToolbar(VARIANT_BOOL bShow) = 0;
};
__CRT_UUID_DECL(IKavitaneJSHost, 0x5B2F7A10, 0x3C4D, 0x4E8A, 0x9F, 0x61, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x4F)
inline constexpr IID IID_IKavitaneJSHost = __uuidof(IKavitaneJSHost);

// An emulated form element answers this id with its IHTMLElement, which is how the add-on knows one.
inline constexpr IID IID_KvEmulatedElement{
    0xA35C9D82, 0x4E16, 0x4B7F, {0x8D, 0x20, 0x5C, 0x6E, 0x7F, 0x80, 0x91, 0xB2}};

// The classes of the product DLL, Kavitane.dll, and their private interfaces.
// They are reached through the DLL's DllGetClassObject, never through the registry.
// The order of the members is the binary contract; the reserved slots are the product's own.
#pragma once

#include <windows.h>
#include <oaidl.h>

// Created to prove that the DLL works. It is held and never called.
inline constexpr CLSID CLSID_KvEngineProbe{
    0x5B2F7A10, 0x3C4D, 0x4E8A, {0x9F, 0x61, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x51}};

// The engine: IKvEngine.
inline constexpr CLSID CLSID_KvEngine{
    0x5B2F7A10, 0x3C4D, 0x4E8A, {0x9F, 0x61, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x50}};

// The IE add-on, one for each browser window: IObjectWithSite and IKvBho.
inline constexpr CLSID CLSID_KvBho{
    0x8C61D0F2, 0x7B3A, 0x4C19, {0xA2, 0xE5, 0x6D, 0x7E, 0x8F, 0x90, 0x1A, 0x3B}};

// The options window: IKvOptions and IOleCommandTarget. The class id is also its command group.
inline constexpr CLSID CLSID_KvOptions{
    0x2E9A4C71, 0x6D85, 0x4B03, {0xB7, 0xC2, 0x19, 0xF0, 0xE3, 0xD5, 0xA8, 0x64}};

struct IKvEngine : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved8() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved9() = 0;

    // Slot 10. Fills the value for "ensureUptodate"; script tells S_OK from other success codes.
    virtual HRESULT STDMETHODCALLTYPE EnsureUptodate(LONG* value) = 0;

    // Slot 11. Takes a JSON message, with the main window or none. `reserved` is 0.
    virtual HRESULT STDMETHODCALLTYPE OnMessage(LONG reserved, const wchar_t* json, HWND window) = 0;

    // Slot 12. The caller frees the text.
    virtual HRESULT STDMETHODCALLTYPE GetProp(const wchar_t* name, BSTR* text) = 0;

    // Slot 13. Takes the toolbar's items under the name "ui-items".
    virtual HRESULT STDMETHODCALLTYPE SetProp(const wchar_t* name, const wchar_t* json) = 0;

    // Slot 14. Makes the browser of this top frame the current one. The last two arguments are 0.
    virtual HRESULT STDMETHODCALLTYPE SetCurrentBrowser(HWND mainWindow, IUnknown* topFrame, LONG reserved1,
                                                        LONG reserved2) = 0;
};
__CRT_UUID_DECL(IKvEngine, 0x5B2F7A10, 0x3C4D, 0x4E8A, 0x9F, 0x61, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x52)
inline constexpr IID IID_IKvEngine = __uuidof(IKvEngine);

struct IKvBho : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved5() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6() = 0;

    // Slot 7. A VT_I4 window, a VT_BOOL and two VT_BSTRs. `windowId` may be null, `reserved` always is.
    virtual HRESULT STDMETHODCALLTYPE UpdateToolbarPosition(VARIANT* window, VARIANT* visible,
                                                            VARIANT* browserType, VARIANT* windowId,
                                                            VARIANT* reserved) = 0;

    // Slot 8. A message from the page of `frame`, a VT_DISPATCH.
    virtual HRESULT STDMETHODCALLTYPE OnMessage(VARIANT* frame, VARIANT* name, VARIANT* value1,
                                                VARIANT* value2, VARIANT* value3, VARIANT* value4) = 0;
};
__CRT_UUID_DECL(IKvBho, 0x5B2F7A10, 0x3C4D, 0x4E8A, 0x9F, 0x61, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x4E)
inline constexpr IID IID_IKvBho = __uuidof(IKvBho);

// The plug-in asks for this interface and calls none of its members.
struct IKvOptions : IUnknown {};
__CRT_UUID_DECL(IKvOptions, 0x5B2F7A10, 0x3C4D, 0x4E8A, 0x9F, 0x61, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x4B)
inline constexpr IID IID_IKvOptions = __uuidof(IKvOptions);

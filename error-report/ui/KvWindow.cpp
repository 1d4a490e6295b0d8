#include "error-report/ui/KvWindow.h"

#include "platform/com/KvComModule.h"
#include "platform/window/KvWindowBase.h"
#include "zyv-lib/portable/diag/zyv-assert.h"

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_FIXEDSYS;

constexpr int kMarkerId = 13749;
constexpr wchar_t kMarkerText[] = L"_Kavitane_Dialog_1100973_";

constexpr ZyvAssertSite kNotAWindow{"KvWindow", 1393};
constexpr ZyvAssertSite kAlreadyMarked{"KvWindow", 1394};
constexpr ZyvAssertSite kMarkerNotCreated{"KvWindow", 1398};

} // namespace

KvDialogHeader KvMakeDialogHeader(const wchar_t* title, short width, short height, bool bVisible) {
    return {.title = title,
            .box = {0, 0, width, height},
            .style = bVisible ? kDialogStyle | WS_VISIBLE : kDialogStyle,
            .fontFace = L"MS Shell Dlg",
            .pointSize = 8};
}

void KvAddDialogMarker(HWND dialog) {
    if (!ZyvVerify(IsWindow(dialog), kNotAWindow) ||
        !ZyvVerify(!GetDlgItem(dialog, kMarkerId), kAlreadyMarked))
        return;
    const CKvActivationScope activation;
    const HWND marker =
        CreateWindowExW(0, L"Static", kMarkerText, WS_CHILD | WS_DISABLED, 0, 0, 0, 0, dialog,
                        reinterpret_cast<HMENU>(kMarkerId), g_comModule.GetInstance(), nullptr);
    ZyvVerify(marker != nullptr, kMarkerNotCreated);
}

void KvPlaceDialog(HWND dialog) {
    KvCenterWindow(dialog);
    const HWND parent = GetParent(dialog);
    SetWindowPos(dialog, IsWindow(parent) ? parent : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

#include "stand-ins/browser/browser.h"

namespace standin {
namespace {

constexpr RECT kBrowserPlace{0, 0, 640, 480};
constexpr RECT kPluginPlace{0, 0, 16, 16};
constexpr std::uint16_t kModeEmbedded = 1;

constinit ProductLink g_link{nullptr, [](const char* text) { CRuntime::Current().ReportFault(text); }};

} // namespace

extern "C" __declspec(dllexport) const ProductLink* StandInGetProductLink() {
    return &g_link;
}

std::filesystem::path PathOfModule(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, std::size(path) - 1);
    return path;
}

std::filesystem::path BesideProgram(const wchar_t* fileName) {
    return PathOfModule().replace_filename(fileName);
}

CBrowser::CBrowser(CProductWatcher& watcher, const std::filesystem::path& plugin)
    : m_window(MakeWindow(L"StandInBrowser", WS_OVERLAPPEDWINDOW, kBrowserPlace)),
      m_plugin(LoadLibraryW(plugin.c_str())) {
    const auto getEntryPoints = m_plugin.GetProc<NPGetEntryPointsProc>("NP_GetEntryPoints");
    const auto initialize = m_plugin.GetProc<NPInitializeProc>("NP_Initialize");
    if (!getEntryPoints || !initialize || !m_plugin.GetProc<NPShutdownProc>("NP_Shutdown"))
        throw std::runtime_error("cannot load " + ToUtf8(plugin.native()) + " as an NPAPI plug-in");

    // The table is wiped afterwards: the plug-in has to keep a copy.
    NPNetscapeFuncs functions = CRuntime::Functions();
    m_entries.size = sizeof m_entries;
    if (getEntryPoints(&m_entries) != NPERR_NO_ERROR || initialize(&functions) != NPERR_NO_ERROR)
        throw std::runtime_error("the plug-in refused the browser's function tables");
    SecureZeroMemory(&functions, sizeof functions);
    g_link.watcher = &watcher;
}

CBrowser::~CBrowser() {
    Close();
}

void CBrowser::RunUntilIdle() {
    do {
        for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);)
            DispatchMessageW(&message);
    } while (m_runtime.RunQueuedCalls() != 0);
}

std::vector<std::string> CBrowser::Close() {
    if (!m_plugin)
        return m_runtime.TakeFaults();

    m_runtime.ReportLeaks();
    if (m_plugin.GetProc<NPShutdownProc>("NP_Shutdown")() != NPERR_NO_ERROR)
        m_runtime.ReportFault("NP_Shutdown failed");
    m_plugin.Free();
    for (const wchar_t* file : {kPluginFile, kProductFile}) {
        if (GetModuleHandleW(file))
            m_runtime.ReportFault(ToUtf8(file) + " is still loaded");
    }
    g_link.watcher = nullptr;
    return m_runtime.TakeFaults();
}

CInstance::CInstance(CBrowser& browser)
    : m_browser(browser), m_window(MakeWindow(L"StandInPlugin", WS_CHILD, kPluginPlace, browser.Window())),
      m_handle(browser.Runtime().OpenInstance()) {
    char mimeType[] = "application/kv-np-plugin";
    m_startError = browser.Entries().newp(mimeType, m_handle, kModeEmbedded, 0, nullptr, nullptr, nullptr);
    if (m_startError == NPERR_NO_ERROR)
        SetWindow(m_window.Get());
    else
        Destroy();
}

void CInstance::SetWindow(HWND window) {
    NPWindow record{window, 0, 0, kPluginPlace.right, kPluginPlace.bottom, {}, NPWindowTypeWindow};
    if (m_browser.Entries().setwindow(m_handle, &record) != NPERR_NO_ERROR)
        m_browser.Runtime().ReportFault("NPP_SetWindow failed");
    SecureZeroMemory(&record, sizeof record);
}

CScriptObject CInstance::Scriptable() const {
    NPObject* object = nullptr;
    if (!m_handle ||
        m_browser.Entries().getvalue(m_handle, NPPVpluginScriptableNPObject, &object) != NPERR_NO_ERROR ||
        !object)
        throw std::runtime_error("the plug-in did not start or has no scriptable object");
    return CScriptObject::Adopt(object);
}

void CInstance::Destroy(QueuedCalls queuedCalls) {
    const NPP handle = std::exchange(m_handle, nullptr);
    if (!handle)
        return;
    if (m_startError == NPERR_NO_ERROR && m_browser.Entries().destroy(handle, nullptr) != NPERR_NO_ERROR)
        m_browser.Runtime().ReportFault("NPP_Destroy failed");
    if (handle->pdata)
        m_browser.Runtime().ReportFault("an instance that ended still has its pdata");
    if (queuedCalls == QueuedCalls::Make)
        m_browser.Runtime().RunQueuedCalls();
    m_browser.Runtime().CloseInstance(handle);
}

} // namespace standin

// A strict stand-in for an NPAPI browser. It knows the plug-in only as a DLL file.
//
//     CBrowser browser(watcher);
//     {
//         CInstance instance(browser);
//         Invoke(instance.Scriptable(), "Initialize", {MakePageObject(), "chrome"});
//     }
//     const auto faults = browser.Close();
#pragma once

#include "stand-ins/browser/runtime.h"
#include "stand-ins/browser/script-value.h"
#include "stand-ins/browser/window.h"
#include "stand-ins/common/product-watcher.h"

#include <filesystem>

namespace standin {

inline constexpr wchar_t kPluginFile[] = L"kv-np-plugin.dll";
inline constexpr wchar_t kProductFile[] = L"Kavitane.dll";

// The path of a module's file; of this program's for null.
std::filesystem::path PathOfModule(HMODULE module = nullptr);

// The build puts both DLLs beside the programs that load them.
std::filesystem::path BesideProgram(const wchar_t* fileName);

class CBrowser {
public:
    // Loads and initialises the plug-in, or throws. The watcher must outlive the browser.
    explicit CBrowser(CProductWatcher& watcher,
                      const std::filesystem::path& plugin = BesideProgram(kPluginFile));
    ~CBrowser();

    const NPPluginFuncs& Entries() const { return m_entries; }
    CRuntime& Runtime() { return m_runtime; }

    // The browser's top-level window, which stays hidden.
    HWND Window() const { return m_window.Get(); }

    // Handles window messages and queued calls until there are none left.
    void RunUntilIdle();

    // Shuts the plug-in down and unloads it. Every instance and script object must be gone by now.
    // Returns the faults of the whole run; a sound run has none.
    std::vector<std::string> Close();

private:
    CRuntime m_runtime;
    CWindow m_window;
    CZyvModule m_plugin;
    NPPluginFuncs m_entries{};
};

// What a browser does with the calls that are still queued after NPP_Destroy. Both kinds exist.
enum class QueuedCalls { Drop, Make };

// The plug-in as one page embeds it, in a child window of the browser's.
class CInstance {
public:
    explicit CInstance(CBrowser& browser);
    CInstance(const CInstance&) = delete;
    ~CInstance() { Destroy(); }

    // What NPP_New answered. After an error the instance is already destroyed.
    NPError StartError() const { return m_startError; }

    NPP Handle() const { return m_handle; }
    HWND Window() const { return m_window.Get(); }

    // Tells the plug-in that it now lies in this window.
    void SetWindow(HWND window);

    // Asks the plug-in for its scriptable object. Throws when it gives none.
    CScriptObject Scriptable() const;

    void Destroy(QueuedCalls queuedCalls = QueuedCalls::Drop);

private:
    CBrowser& m_browser;
    CWindow m_window;
    NPP m_handle;
    NPError m_startError;
};

} // namespace standin

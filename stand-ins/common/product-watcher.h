// How a program sees what the stand-in Kavitane.dll sees, and steers it.
//
// The DLL finds the watcher through an export of the program, not the other way round. So the program holds
// no reference to the DLL, which is loaded and unloaded exactly when the plug-in does so.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <string_view>

namespace standin {

enum class Component { Probe, Engine, AddOn, Options };

// The things that the product can be made to refuse.
enum class Request {
    ObjectWithSite, // the add-on's QueryInterface for IObjectWithSite
    AddOnInterface, // the add-on's QueryInterface for IKvBho
    SetSite,
    ListenToFrame, // refused, the add-on advises no sinks on a frame that navigates
    Unadvise,      // refused, the add-on leaves its sinks advised when it loses its site
    EngineCall,    // every member of IKvEngine
    CommandTarget, // the options object's QueryInterface for IOleCommandTarget
    Exec,
};

// Used as it is, this is the quiet mode: the product does all its work and says nothing.
// Every member is called on the plug-in thread. No exception may leave one.
class CProductWatcher {
public:
    virtual ~CProductWatcher() = default;

    // One line for each thing that the product saw. The lines are not even made unless they are wanted.
    virtual bool WantsNotes() const { return false; }
    virtual void OnNote(std::string_view /*line*/) {}

    // The product answers with the code given here, and does no more when it is a failure.
    virtual HRESULT OnCreate(Component) { return S_OK; }
    virtual HRESULT OnRequest(Request) { return S_OK; }
    virtual void OnDestroy(Component) {}

    // The pointers are borrowed. With them the watcher can do whatever the add-on could.
    virtual void OnSite(IUnknown* /*site*/) {}
    virtual void OnEvent(std::string_view /*name*/, IUnknown* /*frame*/) {}
    virtual void OnMessage(std::string_view /*name*/, IUnknown* /*frame*/) {}
    virtual void OnCurrentBrowser(IUnknown* /*topFrame*/) {}

    // After an "AutoFill" message the add-on has read tag, type, name and value of this many fields.
    virtual void OnFieldsRead(size_t /*count*/) {}
};

struct ProductLink {
    CProductWatcher* watcher; // null while nobody watches
    void (*reportFault)(const char* text);
};

// The function that a program exports to hand out its link.
using GetProductLinkProc = const ProductLink* (*)();
constexpr char kGetProductLink[] = "StandInGetProductLink";

} // namespace standin

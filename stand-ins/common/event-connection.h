// Listening to an IE event interface.
#pragma once

#include "stand-ins/common/com-object.h"

#include <mshtml.h>
#include <ocidl.h>

#include <functional>
#include <string>

namespace standin {

// The toolchain's libraries lack the DIID_ constants of these two.
inline constexpr IID kWindowEvents = __uuidof(HTMLWindowEvents);
inline constexpr IID kDocumentEvents = __uuidof(HTMLDocumentEvents);

// One call of a sink's Invoke.
struct Event {
    DISPID id;
    const DISPPARAMS& params;
    // A plain method call: IID_NULL, the user's locale, no named arguments and no out pointers.
    bool bWellFormed;

    // "DocumentComplete", "onload" and so on; the number for an event that the plug-in should not fire.
    std::string Name() const;
};

using EventHandler = std::function<HRESULT(const Event& event)>;

// A sink that is advised on one connection point of `source` for as long as this object lives.
class CEventConnection {
public:
    CEventConnection(IUnknown* source, REFIID events, EventHandler handler);
    CEventConnection(CEventConnection&&) = default;
    ~CEventConnection() { Unadvise(); }

    bool IsAdvised() const { return static_cast<bool>(m_point); }
    HRESULT Unadvise();

    // Lets go of the connection point and leaves the sink advised, as a careless add-on would.
    void Abandon() { m_point.Reset(); }

private:
    CZyvComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

} // namespace standin

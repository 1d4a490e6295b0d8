#include "stand-ins/common/event-connection.h"

namespace standin {
namespace {

constexpr std::pair<DISPID, const char*> kEventNames[] = {
    {252, "NavigateComplete2"}, {259, "DocumentComplete"},    {1003, "onload"},
    {1008, "onunload"},         {-609, "onreadystatechange"},
};

class CEventSink : public CDispatchObject {
public:
    CEventSink(REFIID events, EventHandler handler) : m_events(events), m_handler(std::move(handler)) {}

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
        const bool bWellFormed = iid == IID_NULL && locale == LOCALE_USER_DEFAULT &&
                                 flags == DISPATCH_METHOD && params->cNamedArgs == 0 && !result &&
                                 !exception && !badArgument;
        return m_handler({id, *params, bWellFormed});
    }

private:
    IUnknown* FindInterface(REFIID iid) override {
        return iid == m_events ? this : CDispatchObject::FindInterface(iid);
    }

    const IID m_events;
    const EventHandler m_handler;
};

} // namespace

std::string Event::Name() const {
    for (const auto& [eventId, name] : kEventNames) {
        if (eventId == id)
            return name;
    }
    return std::to_string(id);
}

CEventConnection::CEventConnection(IUnknown* source, REFIID events, EventHandler handler) {
    const auto container = Query<IConnectionPointContainer>(source);
    if (!container || FAILED(container->FindConnectionPoint(events, m_point.Receive())))
        return;
    if (FAILED(m_point->Advise(MakeObject<CEventSink>(events, std::move(handler)).Get(), &m_cookie)))
        m_point.Reset();
}

HRESULT CEventConnection::Unadvise() {
    const CZyvComPtr<IConnectionPoint> point = std::move(m_point);
    return point ? point->Unadvise(m_cookie) : S_FALSE;
}

} // namespace standin

/*
 * Offers native functions to a proxy script through IDispatch. The engine asks GetIDsOfNames for a
 * name's number, which is a place in kFunctions, and passes it to Invoke. Call then checks the
 * argument count, converts the arguments to ANSI texts in script order and runs the table's
 * function. The wrappers turn plain results into a VARIANT, and a failed name lookup becomes false
 * for the script, not an error.
 */
#include "zyv-lib/net/proxy/zyv-proxy-script-helpers.h"

#include "zyv-lib/net/proxy/zyv-proxy-rules.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

// In the order in which the script wrote them.
using Arguments = std::span<const CZyvAnsiBuffer>;

// Call's argument array has this size, so no maxArguments in kFunctions may exceed it.
constexpr UINT kMaxArguments = 3;
constexpr size_t kDottedAddressSize = 16;
constexpr size_t kHostNameSize = 254;

template <typename Value>
HRESULT Answer(CZyvVariant& result, Value value) {
    result = CZyvVariant(value);
    return S_OK;
}

HRESULT AnswerAddress(CZyvVariant& result, int resolveError, const char* address) {
    // The buffer is read only after success, since a failed lookup may have left it unset.
    result = resolveError == 0 ? ZyvVariantFromAnsi(address) : CZyvVariant(false);
    return S_OK;
}

HRESULT IsPlainHostName(Arguments arguments, CZyvVariant& result) {
    return Answer(result, arguments[0].View().find('.') == std::string_view::npos);
}

HRESULT DnsDomainIs(Arguments arguments, CZyvVariant& result) {
    return Answer(result, arguments[0].View().ends_with(arguments[1].View()));
}

HRESULT LocalHostOrDomainIs(Arguments arguments, CZyvVariant& result) {
    return Answer(result, ZyvIsLocalHostOrDomain(arguments[0].GetString(), arguments[1].GetString()));
}

HRESULT IsResolvable(Arguments arguments, CZyvVariant& result) {
    // The address itself is dropped. A numeric host is copied here as written, so the larger
    // buffer lets a long IPv6 text count as resolvable, though dnsResolve has no room for it and
    // answers false.
    char address[kHostNameSize];
    size_t size = sizeof address;
    return Answer(result, ZyvResolveHostToAddress(arguments[0].GetString(), address, size) == 0);
}

HRESULT IsInNet(Arguments arguments, CZyvVariant& result) {
    char address[kDottedAddressSize];
    size_t size = sizeof address;
    // The order matters: `address` is filled only when the lookup has succeeded.
    return Answer(result, ZyvResolveHostToAddress(arguments[0].GetString(), address, size) == 0 &&
                              ZyvIsInNet(address, arguments[1].GetString(), arguments[2].GetString()));
}

HRESULT DnsResolve(Arguments arguments, CZyvVariant& result) {
    char address[kDottedAddressSize];
    size_t size = sizeof address;
    return AnswerAddress(result, ZyvResolveHostToAddress(arguments[0].GetString(), address, size), address);
}

HRESULT MyIpAddress(Arguments, CZyvVariant& result) {
    char address[kDottedAddressSize];
    size_t size = sizeof address;
    return AnswerAddress(result, ZyvResolveOwnAddress(address, size), address);
}

HRESULT DnsDomainLevels(Arguments arguments, CZyvVariant& result) {
    return Answer<int>(result, std::ranges::count(arguments[0].View(), '.'));
}

HRESULT ShExpMatch(Arguments arguments, CZyvVariant& result) {
    return Answer(result, ZyvShExpMatch(arguments[0].View(), arguments[1].View()));
}

int Today(bool bGmt) {
    SYSTEMTIME now;
    (bGmt ? GetSystemTime : GetLocalTime)(&now);
    // Counts from 0 for Sunday, as ZyvWeekdayIndex does.
    return now.wDayOfWeek;
}

HRESULT WeekdayRange(Arguments arguments, CZyvVariant& result) {
    const std::string_view last = arguments.back().View();
    // A third argument always means GMT, whatever it says. With two, a leading "G" decides, since
    // no weekday begins with it: ("MON", "GMT") is one day in GMT, ("MON", "FRI") a range in local
    // time.
    const bool bGmt =
        arguments.size() == 3 || (arguments.size() == 2 && (last.starts_with('G') || last.starts_with('g')));
    const Arguments days = arguments.first(arguments.size() - (bGmt ? 1 : 0));

    const int firstDay = ZyvWeekdayIndex(days.front().View());
    const int lastDay = ZyvWeekdayIndex(days.back().View());
    // A -1 in a range would still match real days: -1 to 5 would cover SUN to FRI. A single
    // unknown day needs no check, as -1 to -1 matches no day and answers false.
    if (days.size() == 2 && (firstDay < 0 || lastDay < 0))
        return E_INVALIDARG;
    return Answer(result, ZyvIsInWeekdayRange(Today(bGmt), firstDay, lastDay));
}

HRESULT AnswerNothing(Arguments, CZyvVariant&) {
    return S_OK;
}

HRESULT Alert(Arguments arguments, CZyvVariant& result) {
    // Blocks the calling thread until the user closes the box.
    MessageBoxA(nullptr, arguments[0].GetString(), "Merrowly", MB_TOPMOST | MB_TASKMODAL | MB_ICONWARNING);
    return Answer(result, true);
}

struct Function {
    const wchar_t* name;
    UINT minArguments;
    UINT maxArguments; // with 0, whatever is passed is ignored
    HRESULT (*call)(Arguments, CZyvVariant&);
    bool bWaitsForUser = false;
};

// A function's DISPID is its place here, counted from 1.
constexpr Function kFunctions[] = {
    {L"isPlainHostName", 1, 1, IsPlainHostName},
    {L"dnsDomainIs", 2, 2, DnsDomainIs},
    {L"localHostOrDomainIs", 2, 2, LocalHostOrDomainIs},
    {L"isResolvable", 1, 1, IsResolvable},
    {L"isInNet", 3, 3, IsInNet},
    {L"dnsResolve", 1, 1, DnsResolve},
    {L"myIpAddress", 0, 0, MyIpAddress},
    {L"dnsDomainLevels", 1, 1, DnsDomainLevels},
    {L"shExpMatch", 2, 2, ShExpMatch},
    {L"weekdayRange", 1, 3, WeekdayRange},
    {L"dateRange", 0, 0, AnswerNothing},
    {L"timeRange", 0, 0, AnswerNothing},
    {L"alert", 1, 1, Alert, true},
};

DISPID FindFunction(std::wstring_view name) {
    const Function* found = std::ranges::find(kFunctions, name, &Function::name);
    // Gives 1 for isPlainHostName and 13 for alert. Starting at 1 keeps clear of 0, which COM
    // reserves for an object's default member.
    return found == std::end(kFunctions) ? DISPID_UNKNOWN : found - kFunctions + 1;
}

HRESULT Call(const Function& function, const DISPPARAMS& parameters, CZyvVariant& result) {
    const UINT count = function.maxArguments == 0 ? 0 : parameters.cArgs;
    // This also keeps the loop below within the array.
    if (count < function.minArguments || count > function.maxArguments)
        return DISP_E_BADPARAMCOUNT;
    if (parameters.cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;

    CZyvAnsiBuffer arguments[kMaxArguments];
    for (UINT index = 0; index < count; ++index) {
        // COM passes arguments last to first. For isInNet(host, pattern, mask), the host is in
        // rgvarg[2] and goes to arguments[0].
        if (!arguments[index].Assign(parameters.rgvarg[count - 1 - index]))
            return DISP_E_TYPEMISMATCH;
    }
    return function.call(Arguments(arguments, count), result);
}

// Counts one call that waits for the user, for as long as it lives.
class CUserWait {
public:
    // A null pointer marks a call that does not wait, so the destructor leaves the count alone.
    CUserWait(LONG& count, bool bWaits) : m_count(bWaits ? &count : nullptr) {
        if (m_count)
            InterlockedIncrement(m_count);
    }
    // A copy would lower the count a second time.
    CUserWait(const CUserWait&) = delete;
    CUserWait& operator=(const CUserWait&) = delete;
    ~CUserWait() {
        if (m_count)
            InterlockedDecrement(m_count);
    }

private:
    LONG* m_count;
};

} // namespace

STDMETHODIMP CZyvProxyScriptHelpers::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP CZyvProxyScriptHelpers::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (count == 0)
        return E_INVALIDARG;
    if (!names || !names[0] || !ids)
        return E_POINTER;
    HRESULT hr = S_OK;
    // An unknown name does not end the loop, so the ids of later names are still filled in, up to
    // the first null name.
    for (UINT index = 0; index < count && names[index]; ++index) {
        ids[index] = FindFunction(names[index]);
        if (ids[index] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

STDMETHODIMP CZyvProxyScriptHelpers::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                            VARIANT* result, EXCEPINFO*, UINT*) {
    // Engines may ask for a method call and a property read at once, so either flag will do. The
    // range check must come before the table is indexed.
    if (id < 1 || id > std::ssize(kFunctions) || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    if (!parameters)
        return E_POINTER;
    const Function& function = kFunctions[id - 1];
    // Lives until Invoke returns, so the count also falls again when the call throws.
    const CUserWait wait(m_userWaits, function.bWaitsForUser);
    CZyvVariant answer;
    HRESULT hr = S_OK;
    try {
        hr = Call(function, *parameters, answer);
    } catch (const std::bad_alloc&) { // the script chooses how long its arguments are
        hr = E_OUTOFMEMORY;
    }
    // The caller may not want a result. If it does, Detach hands over ownership.
    if (result)
        *result = answer.Detach();
    return hr;
}

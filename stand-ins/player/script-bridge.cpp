/*
 * Translates between the script engine's IDispatch calls and the values that the plug-in exchanges
 * with its browser, and notes each crossing in the account. A script call arrives at
 * `CNamedDispatch`, has its arguments converted by `FromScript`, and goes to the plug-in through
 * `CPluginDispatch`; the answer returns through `ToScript`. Script objects among the arguments are
 * wrapped by `WrapForPlugin`, and what the plug-in does with a wrapper comes back to the script
 * through `CPageTarget`. `g_pageObjects` ties both directions together by remembering the wrapper
 * of each object.
 */
#include "stand-ins/player/script-bridge.h"

#include <dispex.h>

#include <algorithm>
#include <memory>

namespace standin {
namespace {

// The NPAPI object of each script object that the plug-in holds, so that one object stays one id.
std::map<IDispatch*, NPObject*> g_pageObjects;

// Declared early because the conversion is circular: `CPageTarget` converts results with it, and
// it wraps objects in a `CPageTarget`.
ScriptValue FromScript(const VARIANT& value, const CAccount& account);

// The plug-in never hands out objects, so they have no case here.
CZyvVariant ToScript(const ScriptValue& value) {
    CZyvVariant variant;
    // Relies on the alternatives of ScriptValue standing in the order of the NPVariantType
    // numbers. If either order changed, `std::get` would throw.
    switch (value.index()) {
    case NPVariantType_Bool: return CZyvVariant(std::get<bool>(value));
    case NPVariantType_Int32: return CZyvVariant(std::get<int>(value));
    case NPVariantType_String: return CZyvVariant(ToWide(std::get<std::string>(value)));
    case NPVariantType_Null: variant.vt = VT_NULL; break;
    case NPVariantType_Double:
        variant.vt = VT_R8;
        variant.dblVal = std::get<double>(value);
        break;
    }
    return variant;
}

// A script object as the plug-in uses it.
class CPageTarget {
public:
    CPageTarget(IDispatch* object, const CAccount& account) : m_object(object), m_account(account) {}
    CPageTarget(const CPageTarget&) = delete;
    // The map holds bare addresses. An entry that outlived its target would hand out a dead
    // wrapper.
    ~CPageTarget() { g_pageObjects.erase(m_object.Get()); }

    std::optional<ScriptValue> Call(const std::string& name, const ScriptValues& args) const {
        m_account.Page(DescribeCall(name, args));
        std::vector<CZyvVariant> reversed;
        // IDispatch takes arguments last first: for f(a, b) the array is {b, a}.
        std::transform(args.rbegin(), args.rend(), std::back_inserter(reversed), ToScript);
        CZyvVariant result;
        // No value means that the call failed; a call that returns nothing gives Undefined
        // instead.
        if (!Dispatch(name, 0, DISPATCH_METHOD, {reversed.data(), nullptr, reversed.size(), 0}, &result))
            return std::nullopt;
        return FromScript(result, m_account);
    }

    bool Set(const std::string& name, const ScriptValue& value) const {
        m_account.Page(name + " = " + Describe(value));
        CZyvVariant argument = ToScript(value);
        DISPID put = DISPID_PROPERTYPUT;
        // A property put must pass its value as an argument named DISPID_PROPERTYPUT.
        // fdexNameEnsure creates a member that is not there yet, as an assignment in script does.
        return Dispatch(name, fdexNameEnsure, DISPATCH_PROPERTYPUT, {&argument, &put, 1, 1}, nullptr);
    }

private:
    bool Dispatch(const std::string& name, DWORD lookup, WORD kind, DISPPARAMS params,
                  VARIANT* result) const {
        const auto object = Query<IDispatchEx>(m_object);
        DISPID id = DISPID_UNKNOWN;
        return object &&
               SUCCEEDED(
                   object->GetDispID(CZyvBstr(ToWide(name)).Get(), lookup | fdexNameCaseSensitive, &id)) &&
               SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr,
                                        nullptr));
    }

    const CZyvComPtr<IDispatch> m_object;
    const CAccount& m_account;
};

CScriptObject WrapForPlugin(IDispatch* object, const CAccount& account) {
    if (const auto known = g_pageObjects.find(object); known != g_pageObjects.end())
        return CScriptObject::Retain(known->second);
    // Both callbacks share the target, so it lives until the last of them is destroyed, and its
    // map entry with it.
    const auto target = std::make_shared<CPageTarget>(object, account);
    CScriptObject wrapper = MakePageObject(
        {std::bind_front(&CPageTarget::Call, target), std::bind_front(&CPageTarget::Set, target)});
    // Deliberately not a counted reference: that would keep the wrapper alive, and with it the
    // target whose destructor removes this entry.
    g_pageObjects[object] = wrapper.Get();
    return wrapper;
}

ScriptValue FromScript(const VARIANT& value, const CAccount& account) {
    switch (value.vt) {
    // An argument can be a reference to another VARIANT, so the value behind it is converted.
    case VT_BYREF | VT_VARIANT: return FromScript(*value.pvarVal, account);
    case VT_NULL: return nullptr;
    case VT_BOOL: return value.boolVal != VARIANT_FALSE;
    case VT_I4: return static_cast<int>(value.lVal);
    case VT_R8: return value.dblVal;
    case VT_BSTR: return BstrToUtf8(value.bstrVal);
    case VT_DISPATCH: return value.pdispVal ? ScriptValue(WrapForPlugin(value.pdispVal, account)) : nullptr;
    // VT_EMPTY, which is the script's undefined, ends here too.
    default: return Undefined{};
    }
}

// An object that script reaches by member names.
class CNamedDispatch : public CDispatchObject {
public:
    explicit CNamedDispatch(const CAccount& account) : m_account(account) {}

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        const std::string name = ToUtf8(names[0]);
        if (count != 1 || !HasMember(name))
            return DISP_E_UNKNOWNNAME;
        // Names are only ever appended, so an id keeps its meaning for the object's life. The
        // first name asked for gets 1, the next 2, and asking again gives the same id. Starting at
        // 1 avoids 0, which is DISPID_VALUE.
        const size_t index = std::ranges::find(m_names, name) - m_names.begin();
        if (index == m_names.size())
            m_names.push_back(name);
        ids[0] = kFirstId + index;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT*) override {
        // An id below `kFirstId` wraps round to a huge index, so the one comparison rejects it
        // too.
        const size_t index = id - kFirstId;
        if (index >= m_names.size())
            return DISP_E_MEMBERNOTFOUND;
        ScriptValues args;
        // From the end, which restores the order in which the script wrote the arguments.
        for (UINT i = params->cArgs; i-- > 0;)
            args.push_back(FromScript(params->rgvarg[i], m_account));

        CZyvVariant answer;
        // The name is copied because the call can run script that looks up new names on this
        // object. `m_names` may then grow and move, which would leave a reference dangling.
        const std::optional<std::string> error = UseMember(std::string(m_names[index]), kind, args, answer);
        if (error && exception) {
            *exception = {};
            exception->scode = E_FAIL;
            exception->bstrDescription = CZyvBstr(ToWide(*error)).Detach();
        }
        // The caller takes over the answer. If it wants none, `answer` frees it.
        if (result)
            *result = answer.Detach();
        return error ? DISP_E_EXCEPTION : S_OK;
    }

protected:
    virtual bool HasMember(const std::string& name) const = 0;

    // Returns the text of the exception to throw into the script, if any.
    virtual std::optional<std::string> UseMember(const std::string& name, WORD kind, const ScriptValues& args,
                                                 CZyvVariant& answer) = 0;

    // Borrowed, so the account must outlive the script's objects.
    const CAccount& m_account;

private:
    static constexpr DISPID kFirstId = 1;

    std::vector<std::string> m_names;
};

class CPluginDispatch : public CNamedDispatch {
public:
    CPluginDispatch(CScriptObject plugin, const CAccount& account)
        : CNamedDispatch(account), m_plugin(std::move(plugin)) {}

private:
    bool HasMember(const std::string& name) const override {
        // Asked of the plug-in at each lookup, so no list of its members has to be kept here.
        return HasMethod(m_plugin, name) || HasProperty(m_plugin, name);
    }

    std::optional<std::string> UseMember(const std::string& name, WORD kind, const ScriptValues& args,
                                         CZyvVariant& answer) override {
        const Outcome outcome = Forward(name, kind, args);
        if (const std::string text = Describe(outcome); text != "undefined")
            m_account.Script("  -> " + text);
        // If several exceptions were set, the script gets the last one. It takes precedence over
        // the plain "failed" text below, which covers a failure without a message.
        if (!outcome.exceptions.empty())
            return outcome.exceptions.back();
        if (!outcome.bSucceeded)
            return name + " failed";
        answer = ToScript(outcome.value);
        return std::nullopt;
    }

    Outcome Forward(const std::string& name, WORD kind, const ScriptValues& args) const {
        // A bit test, since an engine may combine DISPATCH_METHOD with DISPATCH_PROPERTYGET when a
        // call's result is used.
        if (kind & DISPATCH_METHOD) {
            m_account.Script(DescribeCall(name, args));
            // Qualified, because the inherited member `Invoke` hides the function of the
            // namespace.
            return standin::Invoke(m_plugin, name, args);
        }
        // Without arguments it is a read; otherwise `args[0]` is the value to assign.
        if (args.empty()) {
            m_account.Script(name);
            return GetProperty(m_plugin, name);
        }
        m_account.Script(name + " = " + Describe(args[0]));
        return SetProperty(m_plugin, name, args[0]);
    }

    const CScriptObject m_plugin;
};

// The script's global names. `plugin` yields the same dispatch object each time, so the ids it has
// given out stay valid. `idle` lets the browser work through what is pending before the script
// goes on.
class CGlobals : public CNamedDispatch {
public:
    CGlobals(CBrowser& browser, CScriptObject plugin, const CAccount& account)
        : CNamedDispatch(account), m_browser(browser),
          m_plugin(new CPluginDispatch(std::move(plugin), account)) {}

private:
    bool HasMember(const std::string& name) const override {
        return name == "plugin" || name == "print" || name == "idle";
    }

    std::optional<std::string> UseMember(const std::string& name, WORD, const ScriptValues& args,
                                         CZyvVariant& answer) override {
        // The kind of access is ignored, so a mere mention of `idle` or `print` would act like a
        // call. A single string is printed bare, other arguments go through `DescribeAll`, and
        // `print()` gives an empty line.
        if (name == "plugin")
            answer = CZyvVariant(m_plugin.Get());
        else if (name == "idle")
            m_browser.RunUntilIdle();
        else if (args.size() == 1 && std::holds_alternative<std::string>(args[0]))
            m_account.Print(std::get<std::string>(args[0]));
        else
            m_account.Print(DescribeAll(args));
        return std::nullopt;
    }

    // Borrowed as well: the browser must outlive the globals.
    CBrowser& m_browser;
    const CZyvComPtr<IDispatch> m_plugin;
};

} // namespace

CZyvComPtr<IDispatch> MakeScriptGlobals(CBrowser& browser, CScriptObject plugin, const CAccount& account) {
    return new CGlobals(browser, std::move(plugin), account);
}

} // namespace standin

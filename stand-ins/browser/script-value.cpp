#include "stand-ins/browser/script-value.h"

#include "stand-ins/browser/runtime.h"

#include <cstring>

namespace standin {
namespace {

// The alternatives of ScriptValue stand in the order of the NPAPI type codes.
static_assert(std::is_same_v<std::variant_alternative_t<NPVariantType_Object, ScriptValue>, CScriptObject>);

const NPNetscapeFuncs& Npn() {
    return CRuntime::Functions();
}

NPIdentifier IdentifierOf(const std::string& name) {
    return CRuntime::IdentifierOf(name);
}

// NPAPI promises no terminator, so a digit stands in its place: reading too far changes text and number
// alike.
NPString AllocateString(const std::string& text) {
    char* bytes = static_cast<char*>(CRuntime::Current().AllocateOwn(text.size() + 1));
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '9';
    return {bytes, text.size()};
}

// The variant owns its string or its reference.
NPVariant ToVariant(const ScriptValue& value) {
    NPVariant variant{static_cast<NPVariantType>(value.index()), {}};
    switch (variant.type) {
    case NPVariantType_Bool: variant.value.boolValue = std::get<bool>(value); break;
    case NPVariantType_Int32: variant.value.intValue = std::get<int>(value); break;
    case NPVariantType_Double: variant.value.doubleValue = std::get<double>(value); break;
    case NPVariantType_String:
        variant.value.stringValue = AllocateString(std::get<std::string>(value));
        break;
    case NPVariantType_Object:
        variant.value.objectValue = Npn().retainobject(std::get<CScriptObject>(value).Get());
        break;
    default: break;
    }
    return variant;
}

ScriptValue FromVariant(const NPVariant& variant) {
    const NPString& text = variant.value.stringValue;
    switch (variant.type) {
    case NPVariantType_Void: return Undefined{};
    case NPVariantType_Null: return nullptr;
    case NPVariantType_Bool: return variant.value.boolValue;
    case NPVariantType_Int32: return variant.value.intValue;
    case NPVariantType_Double: return variant.value.doubleValue;
    case NPVariantType_String: return std::string(text.utf8Characters, text.utf8Characters + text.utf8Length);
    case NPVariantType_Object: return CScriptObject::Retain(variant.value.objectValue);
    }
    CRuntime::Current().ReportFault("a variant had no valid type");
    return Undefined{};
}

// The arguments of one call. They are gone when it returns, as in a real browser.
class CArguments {
public:
    explicit CArguments(const ScriptValues& values) {
        for (const ScriptValue& value : values)
            m_variants.push_back(ToVariant(value));
    }
    CArguments(const CArguments&) = delete;
    ~CArguments() {
        for (NPVariant& variant : m_variants)
            Npn().releasevariantvalue(&variant);
    }

    const NPVariant* Get() const { return m_variants.data(); }

private:
    std::vector<NPVariant> m_variants;
};

// Runs `call` with a result variant and collects the exceptions that it raises. Calls may nest.
template <typename Call>
Outcome Observe(Call call) {
    CRuntime& runtime = CRuntime::Current();
    std::vector<std::string> outerExceptions = runtime.ExchangeExceptions({});
    NPVariant result{};
    Outcome outcome;
    outcome.bSucceeded = call(&result);
    // Browsers do not look at the result of a failed call, so anything left in it leaks.
    if (outcome.bSucceeded) {
        outcome.value = FromVariant(result);
        Npn().releasevariantvalue(&result);
    }
    outcome.exceptions = runtime.ExchangeExceptions(std::move(outerExceptions));
    return outcome;
}

const NPClass& ClassOf(const CScriptObject& object) {
    return *object.Get()->objectClass;
}

struct PageObject : NPObject {
    PageHandlers handlers;
};

const PageHandlers& HandlersOf(NPObject* object) {
    return static_cast<PageObject*>(object)->handlers;
}

bool InvokePage(NPObject* object, NPIdentifier name, const NPVariant* args, std::uint32_t count,
                NPVariant* result) {
    ScriptValues values;
    for (std::uint32_t i = 0; i < count; ++i)
        values.push_back(FromVariant(args[i]));
    const auto& handler = HandlersOf(object).invoke;
    const std::optional<ScriptValue> answer =
        handler ? handler(CRuntime::NameOf(name), values) : std::nullopt;
    if (answer)
        *result = ToVariant(*answer);
    return answer.has_value();
}

bool SetPageProperty(NPObject* object, NPIdentifier name, const NPVariant* value) {
    const auto& handler = HandlersOf(object).setProperty;
    return handler && handler(CRuntime::NameOf(name), FromVariant(*value));
}

constinit NPClass g_pageClass = [] {
    NPClass pageClass{};
    pageClass.structVersion = kNPClassVersion;
    pageClass.allocate = [](NPP, NPClass*) -> NPObject* { return new PageObject; };
    pageClass.deallocate = [](NPObject* object) { delete static_cast<PageObject*>(object); };
    pageClass.invoke = InvokePage;
    pageClass.setProperty = SetPageProperty;
    return pageClass;
}();

} // namespace

CScriptObject::~CScriptObject() {
    if (m_object)
        Npn().releaseobject(m_object);
}

CScriptObject CScriptObject::Adopt(NPObject* object) {
    CScriptObject reference;
    reference.m_object = object;
    return reference;
}

CScriptObject CScriptObject::Retain(NPObject* object) {
    return Adopt(object ? Npn().retainobject(object) : nullptr);
}

std::string Describe(const ScriptValue& value) {
    switch (value.index()) {
    case NPVariantType_Void: return "undefined";
    case NPVariantType_Null: return "null";
    case NPVariantType_Bool: return std::get<bool>(value) ? "true" : "false";
    case NPVariantType_Int32: return std::to_string(std::get<int>(value));
    case NPVariantType_Double: return DescribeDouble(std::get<double>(value));
    case NPVariantType_String: return Quote(std::get<std::string>(value));
    default: return "object";
    }
}

std::string DescribeCall(std::string_view name, const ScriptValues& args) {
    return std::string(name) + "(" + DescribeAll(args) + ")";
}

std::string Describe(const Outcome& outcome) {
    std::string text = outcome.bSucceeded ? Describe(outcome.value) : "failed";
    for (const std::string& exception : outcome.exceptions)
        text += ": " + exception;
    return text;
}

bool HasMethod(const CScriptObject& object, const std::string& name) {
    return ClassOf(object).hasMethod(object.Get(), IdentifierOf(name));
}

bool HasProperty(const CScriptObject& object, const std::string& name) {
    return ClassOf(object).hasProperty(object.Get(), IdentifierOf(name));
}

Outcome Invoke(const CScriptObject& object, const std::string& name, const ScriptValues& args) {
    const CArguments variants(args);
    return Observe([&](NPVariant* result) {
        return ClassOf(object).invoke(object.Get(), IdentifierOf(name), variants.Get(), args.size(), result);
    });
}

Outcome InvokeDefault(const CScriptObject& object) {
    return Observe(
        [&](NPVariant* result) { return ClassOf(object).invokeDefault(object.Get(), nullptr, 0, result); });
}

Outcome Construct(const CScriptObject& object) {
    return Observe(
        [&](NPVariant* result) { return ClassOf(object).construct(object.Get(), nullptr, 0, result); });
}

Outcome GetProperty(const CScriptObject& object, const std::string& name) {
    return Observe([&](NPVariant* result) {
        return ClassOf(object).getProperty(object.Get(), IdentifierOf(name), result);
    });
}

Outcome SetProperty(const CScriptObject& object, const std::string& name, const ScriptValue& value) {
    const CArguments variant(ScriptValues{value});
    return Observe([&](NPVariant*) {
        return ClassOf(object).setProperty(object.Get(), IdentifierOf(name), variant.Get());
    });
}

Outcome RemoveProperty(const CScriptObject& object, const std::string& name) {
    return Observe(
        [&](NPVariant*) { return ClassOf(object).removeProperty(object.Get(), IdentifierOf(name)); });
}

std::vector<std::string> Enumerate(const CScriptObject& object) {
    NPIdentifier* identifiers = nullptr;
    std::uint32_t count = 0;
    if (!ClassOf(object).enumerate(object.Get(), &identifiers, &count))
        return {};
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (identifiers[i])
            names.push_back(CRuntime::NameOf(identifiers[i]));
        else
            CRuntime::Current().ReportFault("NPClass enumerate gave a null identifier");
    }
    Npn().memfree(identifiers);
    return names;
}

CScriptObject MakePageObject(PageHandlers handlers) {
    NPObject* object = CRuntime::Current().CreatePageObject(g_pageClass);
    static_cast<PageObject*>(object)->handlers = std::move(handlers);
    return CScriptObject::Adopt(object);
}

} // namespace standin

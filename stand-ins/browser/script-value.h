// Script values and objects as the stand-in browser holds them. All for the plug-in thread.
#pragma once

#include "platform/npapi/npapi-types.h"
#include "stand-ins/common/text.h"

#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace standin {

// One counted reference to a script object, the plug-in's or the page's.
class CScriptObject {
public:
    CScriptObject() = default;
    CScriptObject(const CScriptObject& other) : CScriptObject(Retain(other.m_object)) {}
    CScriptObject(CScriptObject&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ~CScriptObject();

    CScriptObject& operator=(CScriptObject other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Adopt takes over the caller's reference, Retain adds one.
    static CScriptObject Adopt(NPObject* object);
    static CScriptObject Retain(NPObject* object);

    NPObject* Get() const { return m_object; }

private:
    NPObject* m_object = nullptr;
};

struct Undefined {};
using ScriptValue = std::variant<Undefined, std::nullptr_t, bool, int, double, std::string, CScriptObject>;
using ScriptValues = std::vector<ScriptValue>;

// The value in a form that also shows its type: undefined, null, true, 3, 3.0, "text", object.
std::string Describe(const ScriptValue& value);

// For example: Navigate("https://example.test/", false)
std::string DescribeCall(std::string_view name, const ScriptValues& args);

// How a call into the plug-in ended.
struct Outcome {
    bool bSucceeded = false;
    ScriptValue value;
    std::vector<std::string> exceptions;
};

// The value or "failed", then ": " and the text of each exception that was raised.
std::string Describe(const Outcome& outcome);

// What script can do with an object of the plug-in. Each goes straight to its NPClass.
bool HasMethod(const CScriptObject& object, const std::string& name);
bool HasProperty(const CScriptObject& object, const std::string& name);
Outcome Invoke(const CScriptObject& object, const std::string& name, const ScriptValues& args = {});
Outcome InvokeDefault(const CScriptObject& object);
Outcome Construct(const CScriptObject& object);
Outcome GetProperty(const CScriptObject& object, const std::string& name);
Outcome SetProperty(const CScriptObject& object, const std::string& name, const ScriptValue& value);
Outcome RemoveProperty(const CScriptObject& object, const std::string& name);
std::vector<std::string> Enumerate(const CScriptObject& object);

// What an object of the page does when the plug-in uses it. A missing handler refuses.
struct PageHandlers {
    // No value means that the call failed.
    std::function<std::optional<ScriptValue>(const std::string& name, const ScriptValues& args)> invoke = {};
    std::function<bool(const std::string& name, const ScriptValue& value)> setProperty = {};
};

CScriptObject MakePageObject(PageHandlers handlers = {});

} // namespace standin

#pragma once

#include "platform/npapi/npapi-types.h"
#include "zyv-lib/portable/text/zyv-string.h"

#include <windows.h>
#include <oaidl.h>

#include <optional>
#include <string_view>
#include <variant>

// A script value that owes nothing to the browser, so any thread may make, copy and drop one.
// The first alternative is void, and the text is UTF-8.
using NPPlainValue = std::variant<std::monostate, bool, int32_t, double, CZyvStringA>;

// Empty and null give void, and a VT_BOOL gives the int -1 or 0. Objects, arrays, references and the rarer
// kinds of number give nothing.
std::optional<NPPlainValue> NPPlainValueFromVARIANT(const VARIANT& source);

// An NPVariant that owns its text or object. For the plug-in thread, unless it holds neither.
// It adds no field, so an array of them serves as the arguments of a script call.
class CNPVariant : public NPVariant {
public:
    constexpr CNPVariant() : NPVariant() {}
    explicit CNPVariant(bool bValue) : NPVariant{NPVariantType_Bool, {.boolValue = bValue}} {}
    explicit CNPVariant(int32_t number) : NPVariant{NPVariantType_Int32, {.intValue = number}} {}
    explicit CNPVariant(double number) : NPVariant{NPVariantType_Double, {.doubleValue = number}} {}
    // Both copy the UTF-8 text; a null one is empty. Without memory for the copy the variant is void.
    explicit CNPVariant(const char* text) : CNPVariant(std::string_view(text ? text : "")) {}
    explicit CNPVariant(std::string_view text) : CNPVariant() { SetString(text); }

    CNPVariant(const CNPVariant& other) : CNPVariant() { Assign(other); }
    CNPVariant(CNPVariant&& other) noexcept : NPVariant(other.Detach()) {}
    ~CNPVariant() { Clear(); }

    CNPVariant& operator=(CNPVariant other) noexcept {
        std::swap<NPVariant>(*this, other);
        return *this;
    }

    // Without memory for a text the variant is void.
    static CNPVariant FromPlain(const NPPlainValue& plain);

    // Reads a value that somebody else owns.
    static const CNPVariant& View(const NPVariant& other) { return static_cast<const CNPVariant&>(other); }
    // A string value that points at the caller's text. It must never be released.
    static NPVariant BorrowString(const char* text);

    void Clear();
    void SetNull();
    // These three copy. When the browser has no memory for a text they answer false, and the variant is
    // void: a text that is lost must never pass for an empty one.
    bool SetString(std::string_view text);
    bool SetPlain(const NPPlainValue& plain);
    // A deep copy.
    bool Assign(const NPVariant& source);
    // Hands the content to the caller, who then has to release it.
    NPVariant Detach() { return std::exchange<NPVariant>(*this, NPVariant{}); }
    // Readies the variant for a result from the browser. It is expected to be empty already.
    void PrepareOut();

    bool IsVoid() const { return type == NPVariantType_Void; }
    // Whether there is no value, or a zero one. A string that has bytes is not empty, whatever its length.
    bool IsEmpty() const;

    // A double is truncated, and a string is read as a decimal number: the text "true" is 0, and false.
    int32_t ToInt() const;
    bool ToBool() const { return ToInt() != 0; }
    // Bad UTF-8 is reported and ends the text.
    CZyvString ToString() const;
    CZyvStringA ToStringA() const;

    // The word for a type in script errors.
    static const char* TypeName(NPVariantType type);

    // For use as a map key. Values of different types are never equal.
    bool IsEqual(const CNPVariant& other) const;
    uint32_t Hash() const;

    // Objects have no VARIANT form, and asking for one is a programming error. `target` is cleared first.
    bool HasVARIANTForm() const { return type <= NPVariantType_String; }
    void ToVARIANT(VARIANT& target) const;
    // A kind that NPPlainValueFromVARIANT refuses is a programming error.
    void FromVARIANT(const VARIANT& source);

private:
    std::string_view Bytes() const;
};

static_assert(sizeof(CNPVariant) == sizeof(NPVariant));

/*
 * Copies, compares and converts script values, and keeps track of who has to release them. New
 * content is set after Clear or swapped in from a finished temporary, so the old content is
 * released once. Text for a variant is copied through CNPString, whose bytes Detach then hands
 * over. A VARIANT first becomes a plain value and then a script value, while the way back is
 * direct.
 */
#include "np-browsers/npapi-lib/npapi-variant.h"

#include "np-browsers/npapi-lib/npapi-browser.h"
#include "np-browsers/npapi-lib/npapi-string.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/text/zyv-utf.h"
#include "zyv-lib/windows/ZyvComHolders.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr ZyvAssertSite kCopyOfUnknownType{"npapi-utils", 340};
constexpr ZyvAssertSite kBadUtf8{"npapi-utils", 507};
constexpr ZyvAssertSite kNameOfUnknownType{"npapi-utils", 634};
constexpr ZyvAssertSite kResultNotEmpty{"npapi-utils", 720};
constexpr ZyvAssertSite kObjectToVariant{"npapi-utils", 1225};
constexpr ZyvAssertSite kUnknownTypeToVariant{"npapi-utils", 1228};
constexpr ZyvAssertSite kUnsupportedVariantKind{"npapi-utils", 1261};

// On bad UTF-8 the answer is false, and `text` holds what came before it.
bool DecodeUtf8(std::string_view bytes, CZyvString& text) {
    const int count = static_cast<int>(bytes.size());
    CZyvString error;
    if (count == 0 || ZyvUtf8ToString(bytes.data(), count, text, error))
        return true;
    // The second pass keeps the good start of the text. UTF-16 never needs more units than UTF-8
    // has bytes: the three bytes of a euro sign give one unit, and four bytes give two.
    if (wchar_t* units = text.GetBuffer(count)) {
        int errorPos;
        text.ReleaseBuffer(ZyvUtf8ToUtf16(bytes.data(), count, units, count + 1, nullptr, &errorPos));
    }
    return false;
}

// A plain cast is undefined for what an int cannot hold.
int32_t Truncate(double number) {
    // NaN needs its own test because clamp would let it through to the cast. Otherwise 3e9 gives
    // 2147483647, and -2.7 gives -2.
    return std::isnan(number) ? 0 : static_cast<int32_t>(std::clamp<double>(number, INT32_MIN, INT32_MAX));
}

// The order of the bytes counts: 1, 2 gives kZyvHashFactor + 2, but 2, 1 gives twice the factor
// plus 1. Overflow wraps, as unsigned arithmetic does.
uint32_t HashBytes(const void* bytes, size_t count) {
    uint32_t hash = 0;
    for (size_t i = 0; i < count; ++i)
        hash = hash * kZyvHashFactor + static_cast<const uint8_t*>(bytes)[i];
    return hash;
}

} // namespace

std::optional<NPPlainValue> NPPlainValueFromVARIANT(const VARIANT& source) {
    switch (source.vt) {
    case VT_EMPTY:
    case VT_NULL: return std::monostate{};
    // Whether a plain char has a sign is up to the compiler's settings. With the cast, the byte
    // 0xFF is -1 under any of them.
    case VT_I1: return int32_t{static_cast<int8_t>(source.cVal)};
    case VT_UI1: return int32_t{source.bVal};
    case VT_I2: return int32_t{source.iVal};
    case VT_UI2: return int32_t{source.uiVal};
    // All four are read as the same signed 32 bits, so a VT_UI4 of 4294967295 gives -1.
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT: return int32_t{source.lVal};
    case VT_BOOL: return source.boolVal ? -1 : 0;
    case VT_R4: return double{source.fltVal};
    case VT_R8: return source.dblVal;
    // In COM a null BSTR stands for an empty text.
    case VT_BSTR: return ZyvWcsToUtf8(source.bstrVal ? source.bstrVal : L"");
    default: return std::nullopt;
    }
}

CNPVariant CNPVariant::FromPlain(const NPPlainValue& plain) {
    CNPVariant variant;
    variant.SetPlain(plain);
    return variant;
}

NPVariant CNPVariant::BorrowString(const char* text) {
    const uint32_t length = CZyvStringA::StringLength(text);
    return {NPVariantType_String, {.stringValue = {text ? text : "", length}}};
}

// Releasing an object may run script. The variant is already void by then, so a call that comes
// back here finds nothing to release twice.
void CNPVariant::Clear() {
    // The browser has nothing to release for the other types, and this may not be its thread.
    if (NPVariant old = Detach(); old.type == NPVariantType_String || old.type == NPVariantType_Object)
        NPN_ReleaseVariantValue(&old);
}

// Clear has to come first, as it goes by the old type to decide what to release.
void CNPVariant::SetNull() {
    Clear();
    type = NPVariantType_Null;
}

// `text` must not point into this variant's own bytes, because Clear frees them before the copy is
// made.
bool CNPVariant::SetString(std::string_view text) {
    Clear();
    CNPString copy(text);
    // Even an empty text allocates one byte for its terminator, so null here means that there was
    // no memory.
    if (!copy.utf8Characters)
        return false;
    type = NPVariantType_String;
    value.stringValue = copy.Detach();
    return true;
}

bool CNPVariant::SetPlain(const NPPlainValue& plain) {
    // Text goes through SetString because a constructor could not report that the copy failed. The
    // numbers and bool need no memory from the browser.
    const auto convert = [this]<typename T>(const T& held) {
        if constexpr (std::is_same_v<T, CZyvStringA>) {
            return SetString(held.View());
        } else if constexpr (std::is_same_v<T, std::monostate>) {
            Clear();
            return true;
        } else {
            *this = CNPVariant(held);
            return true;
        }
    };
    return std::visit(convert, plain);
}

// The copy is finished before the old content goes, so `source` may be this variant itself.
bool CNPVariant::Assign(const NPVariant& source) {
    CNPVariant copy;
    if (source.type == NPVariantType_String) {
        if (!copy.SetString(View(source).Bytes())) {
            Clear();
            return false;
        }
    } else if (ZyvVerify(source.type <= NPVariantType_Object, kCopyOfUnknownType)) {
        // This copies the bare object pointer. The retain below gives the copy its own reference,
        // which its Clear will release.
        static_cast<NPVariant&>(copy) = source;
        if (source.type == NPVariantType_Object && source.value.objectValue)
            NPN_RetainObject(source.value.objectValue);
    }
    *this = std::move(copy);
    // An unknown type also ends here, as void: false is kept for a lack of memory.
    return true;
}

// A leftover 0, false or null passes without a report, but Clear still turns it into void.
void CNPVariant::PrepareOut() {
    if (!IsEmpty())
        ZyvReport(kResultNotEmpty);
    Clear();
}

bool CNPVariant::IsEmpty() const {
    switch (type) {
    // ToBool would truncate 0.5 to 0 and call it empty.
    case NPVariantType_Double: return value.doubleValue == 0.0;
    // Judged by the pointer, since ToBool would take the text "0" for no value.
    case NPVariantType_String: return !value.stringValue.utf8Characters;
    default: return !ToBool();
    }
}

int32_t CNPVariant::ToInt() const {
    switch (type) {
    case NPVariantType_Bool: return value.boolValue;
    case NPVariantType_Int32: return value.intValue;
    case NPVariantType_Double: return Truncate(value.doubleValue);
    case NPVariantType_String: return atoi(ToStringA());
    case NPVariantType_Object: return value.objectValue != nullptr;
    default: return 0;
    }
}

CZyvString CNPVariant::ToString() const {
    // Only a string can hold more than ASCII, so the other types need no decoding.
    if (type != NPVariantType_String)
        return CZyvString(ToStringA());
    CZyvString text;
    if (!DecodeUtf8(Bytes(), text))
        ZyvReport(kBadUtf8);
    return text;
}

CZyvStringA CNPVariant::ToStringA() const {
    CZyvStringA text;
    switch (type) {
    case NPVariantType_Void:
    case NPVariantType_Null: break;
    case NPVariantType_Bool: text = value.boolValue ? "true" : "false"; break;
    case NPVariantType_Int32: text.Format("%d", value.intValue); break;
    // Six decimals, whatever the number: 0.5 gives "0.500000".
    case NPVariantType_Double: text.Format("%f", value.doubleValue); break;
    case NPVariantType_String: text = CZyvStringA(Bytes()); break;
    case NPVariantType_Object: text.Format("object %p", value.objectValue); break;
    default: text = "undefined";
    }
    return text;
}

const char* CNPVariant::TypeName(NPVariantType type) {
    // The order must follow the values of NPVariantType, which serve as the index: 4, a double,
    // gives "float".
    static constexpr const char* kNames[] = {"void", "null", "bool", "int", "float", "string", "Object"};
    if (type < std::size(kNames))
        return kNames[type];
    ZyvReport(kNameOfUnknownType);
    return "unknown";
}

// Nothing is converted, so the int 1 and the double 1.0 differ. Objects are equal only when they
// are the same object.
bool CNPVariant::IsEqual(const CNPVariant& other) const {
    if (type != other.type)
        return false;
    switch (type) {
    case NPVariantType_Bool:
    case NPVariantType_Int32: return ToInt() == other.ToInt();
    case NPVariantType_Double: return value.doubleValue == other.value.doubleValue;
    case NPVariantType_String: {
        const std::string_view mine = Bytes(), theirs = other.Bytes();
        return mine.size() == theirs.size() && strncmp(mine.data(), theirs.data(), mine.size()) == 0;
    }
    case NPVariantType_Object: return value.objectValue == other.value.objectValue;
    default: return true;
    }
}

uint32_t CNPVariant::Hash() const {
    switch (type) {
    case NPVariantType_Double: return HashBytes(&value.doubleValue, sizeof(double));
    case NPVariantType_String: return HashBytes(Bytes().data(), Bytes().size());
    case NPVariantType_Object: return HashBytes(&value.objectValue, sizeof(NPObject*));
    // Void, null, false and the int 0 all hash to 0, and IsEqual tells them apart by type.
    default: return ToInt();
    }
}

void CNPVariant::ToVARIANT(VARIANT& target) const {
    // This reads the old content, so the caller must have initialized `target`. Void and null then
    // leave it as VT_EMPTY.
    VariantClear(&target);
    switch (type) {
    case NPVariantType_Void:
    case NPVariantType_Null: break;
    case NPVariantType_Bool: target = CZyvVariant(value.boolValue).Detach(); break;
    case NPVariantType_Int32: target = CZyvVariant(value.intValue).Detach(); break;
    case NPVariantType_Double:
        target.vt = VT_R8;
        target.dblVal = value.doubleValue;
        break;
    case NPVariantType_String: {
        CZyvString text;
        // Unlike ToString, this does not report bad UTF-8: the target gets the text that came
        // before it.
        DecodeUtf8(Bytes(), text);
        target = CZyvVariant(text.View()).Detach();
        break;
    }
    case NPVariantType_Object: ZyvAssert(kObjectToVariant); break;
    default: ZyvAssert(kUnknownTypeToVariant);
    }
}

// A refused kind, such as VT_DISPATCH, leaves the variant void.
void CNPVariant::FromVARIANT(const VARIANT& source) {
    Clear();
    const std::optional<NPPlainValue> plain = NPPlainValueFromVARIANT(source);
    if (ZyvVerify(plain.has_value(), kUnsupportedVariantKind))
        *this = FromPlain(*plain);
}

// Valid only for a string, as the union is read without a look at the type. Null characters become
// "", so callers always get a pointer they can read from.
std::string_view CNPVariant::Bytes() const {
    const auto& [bytes, length] = value.stringValue;
    return bytes ? std::string_view(bytes, length) : "";
}

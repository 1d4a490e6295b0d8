/*
 * Stores the values of the JSON tree and answers queries on them. The base class supplies the
 * answers for a wrong kind: it asserts and returns null, zero or false, and the kinds override
 * what suits them. Arrays and objects keep raw pointers in lists, own what these point to and
 * delete it in their destructors. A value passed to a setter belongs to the tree from then on, so
 * each path that cannot store it has to delete it.
 */
#include "zyv-lib/portable/json/zyv-json-value.h"

namespace {

constexpr ZyvAssertSite kSetPropertyOnWrongKind{"zyv-json", 1098};
constexpr ZyvAssertSite kFindPropertyOnWrongKind{"zyv-json", 1102};
constexpr ZyvAssertSite kGetItemOnWrongKind{"zyv-json", 1137};
constexpr ZyvAssertSite kItemCountOnWrongKind{"zyv-json", 1142};
constexpr ZyvAssertSite kSetItemOnWrongKind{"zyv-json", 1148};
constexpr ZyvAssertSite kInt32OfUnsetNumber{"zyv-json", 1652};
constexpr ZyvAssertSite kInt64OfUnsetNumber{"zyv-json", 1661};
constexpr ZyvAssertSite kDoubleOfUnsetNumber{"zyv-json", 1674};

// The caller has already given the value away, so it is deleted here, before the assertion is
// raised. Null is fine.
bool RefuseValue(CZyvJsonValue* value, const ZyvAssertSite& site) {
    delete value;
    ZyvAssert(site);
    return false;
}

// Passes the entry to the list, or deletes it when the list cannot grow.
template <typename T>
bool AddOwned(CZyvList<T*>& list, std::unique_ptr<T> entry) {
    auto* node = list.AddTail();
    if (node)
        node->value = entry.release();
    return node != nullptr;
}

// Leaves the result as it was when the field does not apply, so a caller's default survives.
template <typename T>
bool CopyIf(bool bAvailable, T field, T& result) {
    if (bAvailable)
        result = field;
    return bAvailable;
}

} // namespace

bool CZyvJsonValue::SetProperty(const CZyvString&, CZyvJsonValue* value) {
    return RefuseValue(value, kSetPropertyOnWrongKind);
}

CZyvJsonProperty* CZyvJsonValue::FindProperty(const CZyvString&) const {
    ZyvAssert(kFindPropertyOnWrongKind);
    return nullptr;
}

CZyvJsonValue* CZyvJsonValue::GetItem(int) const {
    ZyvAssert(kGetItemOnWrongKind);
    return nullptr;
}

int CZyvJsonValue::GetItemCount() const {
    ZyvAssert(kItemCountOnWrongKind);
    return 0;
}

bool CZyvJsonValue::SetItem(int, CZyvJsonValue* value) {
    return RefuseValue(value, kSetItemOnWrongKind);
}

CZyvJsonString::CZyvJsonString(const CZyvString& text, bool bLiteral, bool bQuoted, wchar_t quote)
    : CZyvJsonValue(ZyvJsonKind::String), m_text(text), m_literal(bLiteral), m_quoted(bQuoted),
      m_quote(quote) {}

bool CZyvJsonString::GetString(CZyvString& text) const {
    text = m_text;
    return true;
}

bool CZyvJsonString::IsLiteral(const wchar_t* word) const {
    return !m_quoted && m_literal && m_text == word;
}

bool CZyvJsonNumber::GetInt64(int64_t& result) const {
    // An unset number is a programming error, but a double is an ordinary no: nothing is converted
    // here, not even 2.0.
    return ZyvVerify(!IsEmpty(), kInt64OfUnsetNumber) && CopyIf(!m_isDouble, m_int64, result);
}

bool CZyvJsonNumber::GetInt32(int& result) const {
    return ZyvVerify(!IsEmpty(), kInt32OfUnsetNumber) && CopyIf(!m_isDouble, m_int32, result);
}

bool CZyvJsonNumber::GetDouble(double& result) const {
    return ZyvVerify(!IsEmpty(), kDoubleOfUnsetNumber) && CopyIf(m_isDouble, m_double, result);
}

CZyvJsonArray::CZyvJsonArray(bool bArgumentList)
    : CZyvJsonValue(ZyvJsonKind::Array), m_argumentList(bArgumentList) {}

CZyvJsonArray::~CZyvJsonArray() {
    // Empty slots hold null, which delete ignores.
    for (const CZyvJsonValue* item : m_items)
        delete item;
}

bool CZyvJsonArray::GetItems(const CZyvJsonItems*& items) const {
    items = &m_items;
    return true;
}

bool CZyvJsonArray::GetItems(CZyvJsonItems*& items) {
    items = &m_items;
    return true;
}

CZyvJsonValue* CZyvJsonArray::GetItem(int index) const {
    // A negative index turns into a huge one, -1 into 4294967295, and so lies outside the list.
    // Null can also mean an empty slot, so compare with GetItemCount to tell the two apart.
    const auto* node = m_items.FindIndex(static_cast<uint32_t>(index));
    return node ? node->value : nullptr;
}

int CZyvJsonArray::GetItemCount() const {
    return static_cast<int>(m_items.GetCount());
}

bool CZyvJsonArray::SetItem(int index, CZyvJsonValue* value) {
    // Without this test -1 would find no node, skip the padding loop and be appended at the end.
    if (index < 0)
        return RefuseValue(value, {"zyv-json", __LINE__});
    if (auto* node = m_items.FindIndex(static_cast<uint32_t>(index))) {
        // Storing the value that is already in the slot must not delete it, or the slot would
        // point to freed memory.
        if (node->value != value)
            delete std::exchange(node->value, value);
        return true;
    }
    // Owns the value while the list is padded, so it is deleted if that fails. With 2 items and
    // index 5, null goes to 2, 3 and 4 and the value to 5; index 2 needs no padding. Slots added
    // before a failure stay.
    CZyvJsonValuePtr item(value);
    while (GetItemCount() < index) {
        if (!Append(nullptr))
            return false;
    }
    return Append(std::move(item));
}

bool CZyvJsonArray::Append(CZyvJsonValuePtr item) {
    return AddOwned(m_items, std::move(item));
}

CZyvJsonProperty::CZyvJsonProperty(const CZyvString& name, CZyvJsonValuePtr value)
    : m_name(name), m_value(std::move(value)) {}

void CZyvJsonProperty::SetValue(CZyvJsonValue* value) {
    // This may be the address of the string held inside m_stringValue, which must never pass to
    // m_value, as it was not allocated on its own.
    if (value == GetValue())
        return;
    // GetValue prefers the inline string, so it has to go or it would hide the new value.
    m_stringValue.reset();
    m_value.reset(value);
}

CZyvJsonObject::CZyvJsonObject() : CZyvJsonValue(ZyvJsonKind::Object) {}

CZyvJsonObject::~CZyvJsonObject() {
    for (const CZyvJsonProperty* property : m_properties)
        delete property;
}

bool CZyvJsonObject::GetProperties(const CZyvJsonProperties*& properties) const {
    properties = &m_properties;
    return true;
}

bool CZyvJsonObject::GetProperties(CZyvJsonProperties*& properties) {
    properties = &m_properties;
    return true;
}

bool CZyvJsonObject::SetProperty(const CZyvString& name, CZyvJsonValue* value) {
    if (!value)
        value = new CZyvJsonValue;
    CZyvJsonProperty* property = FindProperty(name);
    if (!property)
        return Append(std::make_unique<CZyvJsonProperty>(name, CZyvJsonValuePtr(value)));
    // The property keeps its place in the order, and later ones of the same name stay as they are.
    property->SetValue(value);
    return true;
}

CZyvJsonProperty* CZyvJsonObject::FindProperty(const CZyvString& name) const {
    for (CZyvJsonProperty* property : m_properties) {
        // Compares the bare text, so case matters but the way the name was quoted does not.
        if (property->GetName().GetText().View() == name.View())
            return property;
    }
    return nullptr;
}

bool CZyvJsonObject::Append(std::unique_ptr<CZyvJsonProperty> property) {
    return AddOwned(m_properties, std::move(property));
}

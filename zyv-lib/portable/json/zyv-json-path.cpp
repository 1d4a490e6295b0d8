/*
 * Follows paths such as "a.b[2]" through a tree of JSON values. `SplitPath` cuts the first step
 * off a path, and `FindAt` and `SetAt` apply it to their own value and call themselves on the
 * child with the rest. The typed getters convert what `FindAt` finds, and `FindArrayAt` falls back
 * to `SetAt` to make a missing array. A backslash escapes a separator in lookups, but is an
 * ordinary character to the setter.
 */
#include "zyv-lib/portable/json/zyv-json-path.h"

#include "zyv-lib/portable/text/zyv-string-util.h"

#include <algorithm>
#include <climits>

namespace {

constexpr wchar_t kSeparators[] = L"./[";

// Where each fault of a path is reported.
struct PathSites {
    ZyvAssertSite unclosedIndex;
    ZyvAssertSite indexWithoutDigits;
    ZyvAssertSite textAfterIndex;
    ZyvAssertSite slash;
};

constexpr PathSites kLookupSites{{"zyv-json", 840}, {"zyv-json", 842}, {"zyv-json", 871}, {"zyv-json", 897}};
constexpr PathSites kSetterSites{
    {"zyv-json", 981}, {"zyv-json", 983}, {"zyv-json", 1011}, {"zyv-json", 1047}};
constexpr ZyvAssertSite kSetAtOnWrongKind{"zyv-json", 935};

// The first step of a path, a name or an index, and how the path goes on.
struct PathStep {
    bool isIndex = false;
    int index = 0;
    CZyvString name;
    ZyvJsonKind leadsTo = ZyvJsonKind::Unset; // Object before ".", Array before "[", Unset at the end
    CZyvString rest;
};

// `a\.b.c` is cut at index 4, because the dot at 2 has a backslash before it. The test for `index
// > 0` also ends the loop when no separator is left.
int FindSeparator(const CZyvString& path, bool bEscapes) {
    int index = path.FindOneOf(kSeparators);
    while (bEscapes && index > 0 && path[index - 1] == L'\\')
        index = path.FindOneOf(kSeparators, index + 1);
    return index < 0 ? path.GetLength() : index;
}

// "a[2].b" gives the name "a" with the rest "[2].b", and that gives the index 2 with the rest "b".
// On false the step may be half filled.
bool SplitPath(const CZyvString& path, const PathSites& sites, bool bEscapes, PathStep& step) {
    int end = 0;
    step.isIndex = path[0] == L'[';
    if (step.isIndex) {
        // `Find` gives -1 without a bracket, which makes `end` zero.
        end = path.Find(L']') + 1;
        if (!ZyvVerify(end > 0, sites.unclosedIndex) ||
            !ZyvVerify(ZyvParseDecimal(path.GetString() + 1, -1, step.index), sites.indexWithoutDigits))
            return false;
    } else {
        end = FindSeparator(path, bEscapes);
        step.name = path.Left(end);
        if (bEscapes)
            step.name.Replace(L"\\", L"");
    }
    if (end == path.GetLength())
        return true;

    const bool dot = path[end] == L'.';
    step.leadsTo = dot ? ZyvJsonKind::Object : ZyvJsonKind::Array;
    // The bracket stays in the rest, since the next call knows an index by it.
    step.rest = path.Mid(dot ? end + 1 : end);
    return ZyvVerify(dot || path[end] == L'[', step.isIndex ? sites.textAfterIndex : sites.slash);
}

// Null too when the parent is of the wrong kind for the step.
CZyvJsonValue* ChildOf(const CZyvJsonValue& parent, const PathStep& step) {
    if (step.isIndex)
        return parent.IsArray() || parent.IsNew() ? parent.GetItem(step.index) : nullptr;
    const CZyvJsonProperty* property = parent.IsObject() ? parent.FindProperty(step.name) : nullptr;
    return property ? property->GetValue() : nullptr;
}

// The callers keep no hold on the child, even when this fails, so the parent's setter has to take
// it over in either case.
bool StoreChild(CZyvJsonValue& parent, const PathStep& step, CZyvJsonValue* child) {
    return step.isIndex ? parent.SetItem(step.index, child) : parent.SetProperty(step.name, child);
}

// The container that the step leads to, made if need be.
CZyvJsonValue* ContainerAt(CZyvJsonValue& parent, const PathStep& step) {
    CZyvJsonValue* child = ChildOf(parent, step);
    if (child && child->GetKind() == step.leadsTo)
        return child;
    // A child of another kind is replaced: setting "a.b" where "a" is a number puts a new object
    // there.
    if (step.leadsTo == ZyvJsonKind::Object)
        child = new CZyvJsonObject;
    else
        child = new CZyvJsonArray;
    return StoreChild(parent, step, child) ? child : nullptr;
}

} // namespace

CZyvJsonValue* CZyvJsonValue::FindAt(const CZyvString& path) const {
    PathStep step;
    if (!SplitPath(path, kLookupSites, true, step))
        return nullptr;
    CZyvJsonValue* child = ChildOf(*this, step);
    // "name." does not lead into an array, even when an index follows.
    if (child && child->IsArray() && !step.isIndex && step.leadsTo == ZyvJsonKind::Object)
        return nullptr;
    // The child's kind is not checked here: the next call gives null when its step does not fit.
    if (step.leadsTo != ZyvJsonKind::Unset)
        return child ? child->FindAt(step.rest) : nullptr;
    if (step.isIndex)
        return child;
    if (IsNew())
        return step.name == L"type" ? GetTypeValue() : nullptr;
    return child && child->IsNew() ? child->GetNewValue() : child;
}

bool CZyvJsonValue::GetIntAt(const CZyvString& path, int& result) const {
    const CZyvJsonValue* value = FindAt(path);
    if (!value || value->IsEmpty())
        return false;
    if (double number = 0; value->GetDouble(number)) {
        // Clamping comes before the cast, which is undefined outside the range of an int: 1e10
        // gives 2147483647, and -2.7 gives -2.
        result = static_cast<int>(std::clamp<double>(number, INT_MIN, INT_MAX));
        return true;
    }
    if (CZyvString text; value->GetString(text)) {
        result = value->IsLiteral(L"true") ? 1 : ZyvWcsToL(text, nullptr, 10);
        return true;
    }
    return value->GetInt32(result);
}

bool CZyvJsonValue::GetStringAt(const CZyvString& path, CZyvString& result) const {
    const CZyvJsonValue* value = FindAt(path);
    return value && value->GetString(result);
}

bool CZyvJsonValue::GetBoolAt(const CZyvString& path, bool& result) const {
    const CZyvJsonValue* value = FindAt(path);
    if (!value || !(value->IsLiteral(L"true") || value->IsLiteral(L"false")))
        return false;
    result = value->IsLiteral(L"true");
    return true;
}

bool CZyvJsonValue::FindArrayAt(const CZyvString& path, CZyvJsonArray*& array, bool bCreate) {
    CZyvJsonValue* value = FindAt(path);
    if (!value || !value->IsArray()) {
        if (!bCreate)
            return false;
        value = new CZyvJsonArray;
        // `SetAt` owns the array even when it fails, so nothing is deleted here.
        if (!SetAt(path, value))
            return false;
    }
    array = static_cast<CZyvJsonArray*>(value);
    return true;
}

bool CZyvJsonValue::GetArrayItemsAt(const CZyvString& path, CZyvJsonItems*& items, bool bCreate) {
    CZyvJsonArray* array = nullptr;
    return FindArrayAt(path, array, bCreate) && array->GetItems(items);
}

bool CZyvJsonValue::SetAt(const CZyvString& path, CZyvJsonValue* value) {
    // Frees the value on each early return. Steps are checked one at a time, so a fault late in
    // the path leaves the containers made before it.
    CZyvJsonValuePtr owned(value);
    PathStep step;
    if (!ZyvVerify(IsObject() || IsArray(), kSetAtOnWrongKind) || !SplitPath(path, kSetterSites, false, step))
        return false;
    if (step.leadsTo == ZyvJsonKind::Unset)
        return StoreChild(*this, step, owned.release());
    CZyvJsonValue* container = ContainerAt(*this, step);
    return container && container->SetAt(step.rest, owned.release());
}

CZyvString ZyvGetLastNamePart(const CZyvString& text) {
    const int dot = text.ReverseFind(L'.');
    // With neither found, -1 + 1 takes the whole text. A dot wins over a later ">": "a.b->c" gives
    // "b->c".
    return text.Mid((dot >= 0 ? dot : text.ReverseFind(L'>')) + 1);
}

#pragma once

#include "zyv-lib/portable/coll/zyv-list.h"
#include "zyv-lib/portable/json/zyv-json-number-blocks.h"
#include "zyv-lib/portable/text/zyv-string.h"

#include <cstdint>
#include <memory>
#include <optional>

// The JSON tree. Beside standard JSON it holds bare words, single-quoted strings, values in parentheses and
// the form `new Name(arguments)`. Every value has one owner: its parent or a `CZyvJsonValuePtr`.

class CZyvJsonArray;
class CZyvJsonProperty;
class CZyvJsonReader;
class CZyvJsonValue;
class CZyvTextStream;
class CZyvTextWriter;

using CZyvJsonValuePtr = std::unique_ptr<CZyvJsonValue>;
// The lists own their entries. An item is null where `SetItem` has padded the list.
using CZyvJsonItems = CZyvList<CZyvJsonValue*>;
using CZyvJsonProperties = CZyvList<CZyvJsonProperty*>;

enum class ZyvJsonKind { Unset = 0, String = 1, Number = 2, Array = 3, Object = 4, New = 5 };

// The base of all values, and itself the unset value. A query that does not suit the kind gives false;
// `SetProperty`, `FindProperty`, `GetItem`, `GetItemCount` and `SetItem` on the wrong kind are programming
// errors. The setters own `value` from the call on, also when they fail.
class CZyvJsonValue {
public:
    CZyvJsonValue() = default;
    CZyvJsonValue(const CZyvJsonValue&) = delete;
    CZyvJsonValue& operator=(const CZyvJsonValue&) = delete;
    virtual ~CZyvJsonValue() = default;

    ZyvJsonKind GetKind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == ZyvJsonKind::Unset; }
    bool IsObject() const { return m_kind == ZyvJsonKind::Object; }
    bool IsArray() const { return m_kind == ZyvJsonKind::Array; }
    bool IsNew() const { return m_kind == ZyvJsonKind::New; }
    void SetParenthesized() { m_parenthesized = true; }

    // A number is either an integer or a double, and answers only the getters of its sort.
    virtual bool GetInt64(int64_t&) const { return false; }
    virtual bool GetInt32(int&) const { return false; }
    virtual bool GetDouble(double&) const { return false; }
    virtual bool GetItems(const CZyvJsonItems*&) const { return false; }
    virtual bool GetItems(CZyvJsonItems*&) { return false; }
    virtual bool GetString(CZyvString&) const { return false; }
    // Whether this is the given one of the unquoted words true, false and null.
    virtual bool IsLiteral(const wchar_t*) const { return false; }
    virtual bool IsQuoted() const { return false; }
    virtual bool IsDouble() const { return false; }
    virtual bool GetProperties(const CZyvJsonProperties*&) const { return false; }
    virtual bool GetProperties(CZyvJsonProperties*&) { return false; }
    // Replaces the value of the first property of that name, or appends one. Null stores an unset value.
    virtual bool SetProperty(const CZyvString& name, CZyvJsonValue* value);
    virtual CZyvJsonProperty* FindProperty(const CZyvString& name) const;
    // For new forms that know their type and what they stand for. None of the library's does.
    virtual CZyvJsonValue* GetTypeValue() const { return nullptr; }
    virtual bool IsOfType(const CZyvString&) const { return false; }
    virtual CZyvJsonValue* GetNewValue() const { return nullptr; }
    virtual bool GetArguments(const CZyvJsonItems*&) const { return false; }
    virtual bool GetArguments(CZyvJsonItems*&) { return false; }
    // Null outside the array. It walks the list: use `GetItems` to visit every item.
    virtual CZyvJsonValue* GetItem(int index) const;
    virtual int GetItemCount() const;
    // An index beyond the end first pads the array with empty slots.
    virtual bool SetItem(int index, CZyvJsonValue* value);
    // Reads this kind's syntax, from its first character. Without `bKeep` containers only check it.
    virtual bool Parse(CZyvTextStream&, bool /*bKeep*/, int /*depth*/, CZyvString& /*error*/) { return true; }
    // `depth` is the level of indentation, 0 for the outermost value.
    virtual bool Write(CZyvTextWriter& writer, int depth, CZyvString& error) const;
    virtual bool WriteBody(CZyvTextWriter&, int /*depth*/, CZyvString& /*error*/) const { return true; }

    // Access by paths such as a.b[3].c, from this value on. In lookups a backslash makes the separator
    // behind it part of the name. A malformed path is a programming error.
    CZyvJsonValue* FindAt(const CZyvString& path) const;
    // Also converts doubles, strings and the three literals.
    bool GetIntAt(const CZyvString& path, int& result) const;
    bool GetStringAt(const CZyvString& path, CZyvString& result) const;
    bool GetBoolAt(const CZyvString& path, bool& result) const;
    // With `bCreate`, an empty array takes the place of whatever else is, or is not, at the path.
    bool FindArrayAt(const CZyvString& path, CZyvJsonArray*& array, bool bCreate = false);
    bool GetArrayItemsAt(const CZyvString& path, CZyvJsonItems*& items, bool bCreate = false);
    // Makes the objects and arrays on the way, in place of any values of another kind.
    bool SetAt(const CZyvString& path, CZyvJsonValue* value);

protected:
    explicit CZyvJsonValue(ZyvJsonKind kind) : m_kind(kind) {}

    ZyvJsonKind m_kind = ZyvJsonKind::Unset;

private:
    bool m_parenthesized = false;
};

// A quoted string, a bare word or a literal.
class CZyvJsonString final : public CZyvJsonValue {
public:
    // Unset until it is parsed.
    CZyvJsonString() = default;
    explicit CZyvJsonString(const CZyvString& text, bool bLiteral = false, bool bQuoted = true,
                            wchar_t quote = L'"');

    const CZyvString& GetText() const { return m_text; }

    bool GetString(CZyvString& text) const override;
    bool IsLiteral(const wchar_t* word) const override;
    bool IsQuoted() const override { return m_quoted; }
    bool Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) override;
    bool WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const override;

private:
    friend class CZyvJsonReader;

    CZyvString m_text;
    bool m_literal = false;
    bool m_quoted = false;
    wchar_t m_quote = L'"';
};

// Unset until it is parsed. An integer too large for a getter wraps around.
class CZyvJsonNumber final : public CZyvJsonValue {
public:
    bool GetInt64(int64_t& result) const override;
    bool GetInt32(int& result) const override;
    bool GetDouble(double& result) const override;
    bool IsDouble() const override { return m_isDouble; }
    bool Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) override;
    bool WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const override;

    // The reader's numbers share blocks (see CZyvJsonNumberBlocks); any other has a room of its own.
    static void* operator new(size_t) { return CZyvJsonNumberBlocks::AllocateAlone(); }
    static void* operator new(size_t, CZyvJsonNumberBlocks& blocks) { return blocks.Allocate(); }
    static void operator delete(void* number) { CZyvJsonNumberBlocks::Free(number); }
    static void operator delete(void* number, CZyvJsonNumberBlocks&) { CZyvJsonNumberBlocks::Free(number); }

private:
    friend class CZyvJsonReader;

    bool m_isDouble = false;
    int m_int32 = 0;
    int64_t m_int64 = 0;
    double m_double = 0;
};
static_assert(sizeof(CZyvJsonNumber) <= CZyvJsonNumberBlocks::kRoomSize &&
              alignof(CZyvJsonNumber) <= CZyvJsonNumberBlocks::kRoomAlignment);

class CZyvJsonArray final : public CZyvJsonValue {
public:
    // The argument list of a new form stands in parentheses instead of brackets.
    explicit CZyvJsonArray(bool bArgumentList = false);
    ~CZyvJsonArray() override;

    bool GetItems(const CZyvJsonItems*& items) const override;
    bool GetItems(CZyvJsonItems*& items) override;
    CZyvJsonValue* GetItem(int index) const override;
    int GetItemCount() const override;
    bool SetItem(int index, CZyvJsonValue* value) override;
    bool Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) override;
    bool WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const override;

private:
    friend class CZyvJsonReader;

    bool Append(CZyvJsonValuePtr item);

    CZyvJsonItems m_items;
    bool m_argumentList;
};

// A member of an object.
class CZyvJsonProperty {
public:
    // Without a name and a value until it is parsed.
    CZyvJsonProperty() = default;
    CZyvJsonProperty(const CZyvString& name, CZyvJsonValuePtr value);
    virtual ~CZyvJsonProperty() = default;

    virtual bool Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error);
    virtual bool Write(CZyvTextWriter& writer, int depth, CZyvString& error) const;

    const CZyvJsonString& GetName() const { return m_name; }
    CZyvJsonValue* GetValue() const { return m_stringValue ? &*m_stringValue : m_value.get(); }
    // Takes ownership, and deletes the old value unless it is the same one.
    void SetValue(CZyvJsonValue* value);

private:
    friend class CZyvJsonReader;

    CZyvJsonString m_name;
    CZyvJsonValuePtr m_value;
    // Takes the place of m_value for a parsed string: the commonest value needs no allocation.
    mutable std::optional<CZyvJsonString> m_stringValue;
};

// Properties keep their order. Names may repeat; lookups find the first.
class CZyvJsonObject final : public CZyvJsonValue {
public:
    CZyvJsonObject();
    ~CZyvJsonObject() override;

    bool GetProperties(const CZyvJsonProperties*& properties) const override;
    bool GetProperties(CZyvJsonProperties*& properties) override;
    bool SetProperty(const CZyvString& name, CZyvJsonValue* value) override;
    CZyvJsonProperty* FindProperty(const CZyvString& name) const override;
    bool Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) override;
    bool WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const override;

private:
    friend class CZyvJsonReader;

    bool Append(std::unique_ptr<CZyvJsonProperty> property);

    CZyvJsonProperties m_properties;
};

// new Name(arguments)
class CZyvJsonNew : public CZyvJsonValue {
public:
    CZyvJsonNew() : CZyvJsonValue(ZyvJsonKind::New) {}

    bool GetArguments(const CZyvJsonItems*& items) const override { return m_arguments.GetItems(items); }
    bool GetArguments(CZyvJsonItems*& items) override { return m_arguments.GetItems(items); }
    CZyvJsonValue* GetItem(int index) const override { return m_arguments.GetItem(index); }
    bool SetItem(int index, CZyvJsonValue* value) override { return m_arguments.SetItem(index, value); }
    // Starts at the name, behind the word new.
    bool Parse(CZyvTextStream& stream, bool bKeep, int depth, CZyvString& error) override;
    bool WriteBody(CZyvTextWriter& writer, int depth, CZyvString& error) const override;
    virtual bool GetName(CZyvString& name) const { return m_name.GetString(name); }

private:
    friend class CZyvJsonReader;

    CZyvJsonString m_name;
    CZyvJsonArray m_arguments{true};
};

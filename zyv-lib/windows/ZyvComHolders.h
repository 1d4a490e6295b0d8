// Owners of the OLE Automation values.
#pragma once

#include "zyv-lib/windows/ZyvHolders.h"

#include <ole2.h>

#include <string_view>

class CZyvBstr : public CZyvHolder<BSTR, SysFreeString> {
public:
    constexpr CZyvBstr() = default;
    // Copies the text; Reset takes over an existing BSTR instead. Stays empty when memory is exhausted.
    explicit CZyvBstr(std::wstring_view text) : CZyvHolder(SysAllocStringLen(text.data(), text.size())) {}

    // A null BSTR reads as the empty text.
    std::wstring_view View() const { return {IsValid() ? Get() : L"", SysStringLen(Get())}; }
};

// A VARIANT that owns its content. It adds no field, so an array of them serves as DISPPARAMS arguments.
// When a text or a copy cannot be made, the value is a VT_ERROR that holds the reason.
class CZyvVariant : public VARIANT {
public:
    CZyvVariant() : VARIANT{} {}
    explicit CZyvVariant(bool bValue);
    explicit CZyvVariant(int value) : CZyvVariant(LONG{value}) {}
    explicit CZyvVariant(LONG value);
    explicit CZyvVariant(std::wstring_view text);
    explicit CZyvVariant(const wchar_t* text) : CZyvVariant(std::wstring_view(text ? text : L"")) {}
    // These add a reference.
    explicit CZyvVariant(IDispatch* object);
    explicit CZyvVariant(IUnknown* object);

    explicit CZyvVariant(const VARIANT& other);
    CZyvVariant(const CZyvVariant& other) : CZyvVariant(static_cast<const VARIANT&>(other)) {}
    CZyvVariant(CZyvVariant&& other) noexcept : VARIANT(other.Detach()) {}
    ~CZyvVariant() { Clear(); }

    CZyvVariant& operator=(CZyvVariant other) noexcept {
        std::swap<VARIANT>(*this, other);
        return *this;
    }

    void Clear() { VariantClear(this); }

    // Hands the content to the caller, who then has to clear it.
    VARIANT Detach() { return std::exchange<VARIANT>(*this, VARIANT{}); }

    // Clears the value and gives the address for an out-parameter.
    VARIANT* Receive() {
        Clear();
        return this;
    }

private:
    void SetError(HRESULT error);
};

static_assert(sizeof(CZyvVariant) == sizeof(VARIANT));

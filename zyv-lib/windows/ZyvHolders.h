// Owners of one resource each. A holder can be moved but not copied.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <utility>

template <typename T, T kEmpty>
constexpr bool ZyvDiffersFrom(T value) {
    return value != kEmpty;
}

// Owns one value and passes it to kRelease at the end of its life. Name an instance for each kind of
// resource:
//
//     using CZyvKeyHandle = CZyvHolder<HKEY, RegCloseKey>;
//     using CZyvSocketHandle = CZyvHolder<SOCKET, closesocket, INVALID_SOCKET>;
template <typename T, auto kRelease, T kEmpty = T{}, bool (*kIsValid)(T) = ZyvDiffersFrom<T, kEmpty>>
class CZyvHolder {
public:
    constexpr CZyvHolder() = default;
    constexpr explicit CZyvHolder(T value) : m_value(value) {}
    CZyvHolder(CZyvHolder&& other) noexcept : m_value(other.Detach()) {}
    ~CZyvHolder() { Reset(); }

    CZyvHolder& operator=(CZyvHolder&& other) noexcept {
        Reset(other.Detach());
        return *this;
    }

    T Get() const { return m_value; }
    T operator->() const { return m_value; }
    bool IsValid() const { return kIsValid(m_value); }
    explicit operator bool() const { return IsValid(); }

    // Releases what is held and takes over the value.
    void Reset(T value = kEmpty) {
        const T old = std::exchange(m_value, value);
        if (kIsValid(old))
            kRelease(old);
    }

    // Hands the value to the caller, who then has to release it.
    T Detach() { return std::exchange(m_value, kEmpty); }

    // Releases what is held and gives the address for an out-parameter.
    T* Receive() {
        Reset();
        return &m_value;
    }

protected:
    // Like Reset, but true only when something was held and its release succeeded.
    bool ResetChecked() {
        const T old = Detach();
        return kIsValid(old) && kRelease(old);
    }

private:
    T m_value = kEmpty;
};

// The exported function as a pointer of type Function; null when the module or the export is missing.
template <typename Function>
Function ZyvGetProc(HMODULE module, const char* name) {
    const FARPROC address = module ? GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// A module from LoadLibraryW.
class CZyvModule : public CZyvHolder<HMODULE, FreeLibrary> {
public:
    using CZyvHolder::CZyvHolder;

    bool Free() { return ResetChecked(); }

    template <typename Function>
    Function GetProc(const char* name) const {
        return ZyvGetProc<Function>(Get(), name);
    }
};

inline bool ZyvIsValidHandle(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A kernel object. Null and INVALID_HANDLE_VALUE both count as empty.
class CZyvHandle : public CZyvHolder<HANDLE, CloseHandle, nullptr, ZyvIsValidHandle> {
public:
    using CZyvHolder::CZyvHolder;

    bool Close() { return ResetChecked(); }
};

// A block from LocalAlloc.
template <typename T = void>
class CZyvLocalPtr : public CZyvHolder<T*, LocalFree> {
public:
    using CZyvHolder<T*, LocalFree>::CZyvHolder;

    void Free() { this->Reset(); }
};

// A block from the runtime heap.
template <typename T = void>
class CZyvHeapPtr : public CZyvHolder<T*, free> {
public:
    using CZyvHolder<T*, free>::CZyvHolder;

    bool Alloc(size_t bytes) {
        this->Reset(static_cast<T*>(malloc(bytes)));
        return this->IsValid();
    }

    void Free() { this->Reset(); }
};

// A font, brush or other GDI object.
template <typename T = HGDIOBJ>
class CZyvGdiObject : public CZyvHolder<T, DeleteObject> {
public:
    using CZyvHolder<T, DeleteObject>::CZyvHolder;

    // Keeps the handle when the system refuses to delete the object.
    bool Delete() {
        if (!this->IsValid() || !DeleteObject(this->Get()))
            return false;
        this->Detach();
        return true;
    }
};

// The fatal assertion behind CZyvComPtr's operator->.
void ZyvReportNullInterface();

// One counted reference to a COM object. Unlike the other holders it can be copied, which adds a reference.
template <typename T>
class CZyvComPtr {
public:
    constexpr CZyvComPtr() = default;
    // Adds a reference; Attach takes over the caller's instead.
    CZyvComPtr(T* object) : m_object(object) {
        if (m_object)
            m_object->AddRef();
    }
    CZyvComPtr(const CZyvComPtr& other) : CZyvComPtr(other.m_object) {}
    CZyvComPtr(CZyvComPtr&& other) noexcept : m_object(other.Detach()) {}
    ~CZyvComPtr() { Reset(); }

    CZyvComPtr& operator=(CZyvComPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const CZyvComPtr&) const = default;
    bool operator==(const T* object) const { return m_object == object; }

    T* operator->() const {
        if (!m_object)
            ZyvReportNullInterface();
        return m_object;
    }

    // The pointer changes first, so that code run by the old object's release sees the new one.
    void Attach(T* object) {
        if (T* old = std::exchange(m_object, object))
            old->Release();
    }

    void Reset() { Attach(nullptr); }
    T* Detach() { return std::exchange(m_object, nullptr); }

    // Release what is held and give the address for an out-parameter.
    T** Receive() {
        Reset();
        return &m_object;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    // Answers a COM out-parameter with a new reference, or with null when empty.
    template <typename Interface>
    HRESULT CopyTo(Interface** result) const {
        if (!result)
            return E_POINTER;
        *result = CZyvComPtr(*this).Detach();
        return S_OK;
    }

    // Another interface of the same object; empty when there is no object or it lacks the interface.
    template <typename Interface>
    CZyvComPtr<Interface> Query(REFIID iid) const {
        CZyvComPtr<Interface> result;
        if (m_object && FAILED(m_object->QueryInterface(iid, result.ReceiveVoid())))
            result.Detach();
        return result;
    }

private:
    T* m_object = nullptr;
};

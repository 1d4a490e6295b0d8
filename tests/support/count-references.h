#pragma once

#include <windows.h>
#include <unknwn.h>

inline ULONG CountReferences(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

// Decides whose fault a crash is.
#pragma once

#include <windows.h>

// Walks the calling thread's stack from the place of the fault, and sets `bOwn` when it meets one of the
// product's modules. False when DbgHelp cannot do the walk.
bool KvIsFaultInOwnModules(const EXCEPTION_POINTERS* pointers, bool& bOwn);

// Judges by the beginning of the file's name.
bool KvIsProductModulePath(const wchar_t* path);

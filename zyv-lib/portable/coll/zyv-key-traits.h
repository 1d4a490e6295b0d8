// How a map hashes and compares its keys.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/portable/text/zyv-wcs.h"

#include <concepts>
#include <cstdint>
#include <cstring>

// A class serves as a key when it has the members Hash() and IsEqual(other).
template <typename Key>
struct ZyvKeyTraits {
    static uint32_t Hash(const Key& key) { return key.Hash(); }
    static bool IsEqual(const Key& left, const Key& right) { return left.IsEqual(right); }
};

template <std::integral Key>
struct ZyvKeyTraits<Key> {
    static uint32_t Hash(Key key) { return static_cast<uint32_t>(key); }
    static bool IsEqual(Key left, Key right) { return left == right; }
};

template <>
struct ZyvKeyTraits<CZyvString> {
    static uint32_t Hash(const wchar_t* key) { return ZyvHashString(key); }
    static bool IsEqual(const wchar_t* left, const wchar_t* right) { return ZyvWcsCmp(left, right) == 0; }
};

template <>
struct ZyvKeyTraits<CZyvStringA> {
    static uint32_t Hash(const char* key) { return ZyvHashStringA(key); }
    static bool IsEqual(const char* left, const char* right) { return strcmp(left, right) == 0; }
};

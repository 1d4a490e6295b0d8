// How a map hashes and compares its keys.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <concepts>
#include <cstdint>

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

template <typename Char>
struct ZyvKeyTraits<CZyvStringT<Char>> {
    static uint32_t Hash(const CZyvStringT<Char>& key) { return ZyvHashChars(key.GetString()); }
    static bool IsEqual(const CZyvStringT<Char>& left, const CZyvStringT<Char>& right) {
        return left == right;
    }
};

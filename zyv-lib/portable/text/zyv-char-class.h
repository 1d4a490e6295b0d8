// Character classes and case mapping of single UTF-16 units, whatever the locale.
// Surrogates belong to no class and have no case.
#pragma once

inline constexpr wchar_t kZyvLastAscii = 0x7F;

bool ZyvIsSpaceW(wchar_t unit);
bool ZyvIsAlphaW(wchar_t unit);
// Far more than 0-9: the digits of other scripts, and some letters and signs as well.
bool ZyvIsDigitW(wchar_t unit);
bool ZyvIsAlnumW(wchar_t unit);

wchar_t ZyvToLowerW(wchar_t unit);
wchar_t ZyvToUpperW(wchar_t unit);

// The value of an ASCII digit or letter ("a" and "A" are 10), or -1 if it is no digit of this base.
constexpr int ZyvDigitValue(int character, int base) {
    int value = -1;
    if (character >= '0' && character <= '9')
        value = character - '0';
    else if (character >= 'a' && character <= 'z')
        value = character - 'a' + 10;
    else if (character >= 'A' && character <= 'Z')
        value = character - 'A' + 10;
    return value < base ? value : -1;
}

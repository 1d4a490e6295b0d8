// Base64 and MD5. A function that takes a `result` replaces it and gives it back; it may be the input too.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"
#include "zyv-lib/windows/BinFile.h"

// Without flags, Base64 text is padded and broken into lines of 76 characters. No line break ends the text,
// and the characters of a last one or two bytes begin no line of their own.
constexpr unsigned kZyvBase64NoPadding = 1;
constexpr unsigned kZyvBase64NoLineBreaks = 2;

// A buffer size that is enough for the text. A count that is negative or too large is reported and gives -1.
int ZyvBase64EncodedLength(int byteCount, unsigned flags);

// `length` comes in as the size of the output and goes out as the length of the result, which gets no
// terminator. An output that is too small is a fatal assertion.
bool ZyvBase64EncodeBuffer(char* text, const void* bytes, int byteCount, int& length, unsigned flags);
// Skips what is not of the alphabet and stops at a zero character. With null `bytes` it only gives the
// length, and false.
bool ZyvBase64DecodeBuffer(int textLength, void* bytes, const char* text, int& length);

// One padded line.
CZyvStringA& ZyvBase64Encode(CZyvStringA& result, const void* bytes, int byteCount);
CZyvStringA& ZyvBase64EncodeString(CZyvStringA& result, const CZyvStringA& bytes);
CZyvStringA& ZyvBase64DecodeString(CZyvStringA& result, const CZyvStringA& text);

// The digest's 16 bytes lie in `digest` in their order.
bool ZyvMd5(const void* bytes, size_t byteCount, CKvBin128& digest, CZyvString& error);

// 32 lower-case hexadecimal digits; empty on failure.
CZyvStringA& ZyvMd5Hex(CZyvStringA& result, const void* bytes, size_t byteCount);
CZyvString& ZyvMd5HexW(CZyvString& result, const void* bytes, size_t byteCount);
CZyvStringA& ZyvMd5HexOfString(CZyvStringA& result, const CZyvStringA& bytes);

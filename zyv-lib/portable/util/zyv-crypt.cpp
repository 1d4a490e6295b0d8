#include "zyv-lib/portable/util/zyv-crypt.h"

#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <openssl/md5.h>

#include <algorithm>
#include <bit>
#include <string_view>

namespace {

constexpr ZyvAssertSite kCountTooLarge{"zyv-crypt", 39};
constexpr ZyvAssertSite kEncodeRoomTooSmall{"zyv-crypt", 52};
constexpr ZyvAssertSite kDecodeRoomTooSmall{"zyv-crypt", 86};
constexpr ZyvAssertSite kNotEncoded{"zyv-crypt", 95};
constexpr ZyvAssertSite kNotDecoded{"zyv-crypt", 113};

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kGroupBytes = 3;
constexpr int kGroupCharacters = 4;
constexpr int kBitsPerCharacter = 6;
constexpr int kLineLength = 76;
constexpr int kLineBytes = kLineLength / kGroupCharacters * kGroupBytes;
constexpr std::string_view kLineBreak = "\r\n";
constexpr int kMaxByteCount = UINT32_MAX / kGroupCharacters;

// Writes the characters for one to three bytes and gives their end.
char* EncodeGroup(char* text, const uint8_t* bytes, int count, bool bPad) {
    uint32_t bits = 0;
    for (int i = 0; i < kGroupBytes; ++i)
        bits = bits << 8 | (i < count ? bytes[i] : 0);
    for (int i = 0; i <= count; ++i)
        *text++ = kAlphabet[(bits >> (kGroupCharacters - 1 - i) * kBitsPerCharacter) % kAlphabet.size()];
    return bPad ? std::fill_n(text, kGroupBytes - count, '=') : text;
}

} // namespace

int ZyvBase64EncodedLength(int byteCount, unsigned flags) {
    if (byteCount < 0 || byteCount > kMaxByteCount) {
        AtlThrow(kZyvFail, kCountTooLarge);
        return -1;
    }
    int length = static_cast<unsigned>(byteCount) * kGroupCharacters / kGroupBytes;
    if (!(flags & kZyvBase64NoPadding))
        length += byteCount % kGroupBytes;
    const int lineBreaks = flags & kZyvBase64NoLineBreaks ? 0 : length / kLineLength + 1;
    const int groups = (length + kGroupCharacters - 1) / kGroupCharacters;
    return groups * kGroupCharacters + lineBreaks * kLineBreak.size();
}

bool ZyvBase64EncodeBuffer(char* text, const void* bytes, int byteCount, int& length, unsigned flags) {
    const int needed = ZyvBase64EncodedLength(byteCount, flags);
    if (!ZyvVerify(needed >= 0 && needed <= length, kEncodeRoomTooSmall))
        return false;

    char* end = text;
    for (int done = 0; done < byteCount; done += kGroupBytes) {
        const int count = std::min(kGroupBytes, byteCount - done);
        const bool bNewLine = done > 0 && done % kLineBytes == 0 && count == kGroupBytes;
        if (bNewLine && !(flags & kZyvBase64NoLineBreaks))
            end = std::ranges::copy(kLineBreak, end).out;
        end = EncodeGroup(end, static_cast<const uint8_t*>(bytes) + done, count,
                          !(flags & kZyvBase64NoPadding));
    }
    length = end - text;
    return true;
}

bool ZyvBase64DecodeBuffer(int textLength, void* bytes, const char* text, int& length) {
    const int room = bytes ? length : 0;
    length = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    for (int i = 0; i < textLength && text[i] != 0; ++i) {
        const size_t value = kAlphabet.find(text[i]);
        if (value == kAlphabet.npos)
            continue;
        bits = bits << kBitsPerCharacter | value;
        bitCount += kBitsPerCharacter;
        if (bitCount < 8)
            continue;
        bitCount -= 8;
        if (length < room)
            static_cast<uint8_t*>(bytes)[length] = static_cast<uint8_t>(bits >> bitCount);
        ++length;
    }
    return bytes && ZyvVerify(length <= room, kDecodeRoomTooSmall);
}

CZyvStringA& ZyvBase64Encode(CZyvStringA& result, const void* bytes, int byteCount) {
    CZyvStringA text;
    int length = ZyvBase64EncodedLength(byteCount, 0);
    char* buffer = text.GetBuffer(length);
    const bool bEncoded =
        buffer && ZyvBase64EncodeBuffer(buffer, bytes, byteCount, length, kZyvBase64NoLineBreaks);
    if (!ZyvVerify(bEncoded, kNotEncoded))
        return result = "--cannot encode base64--";
    text.ReleaseBuffer(length);
    return result = text;
}

CZyvStringA& ZyvBase64EncodeString(CZyvStringA& result, const CZyvStringA& bytes) {
    return ZyvBase64Encode(result, bytes.GetString(), bytes.GetLength());
}

CZyvStringA& ZyvBase64DecodeString(CZyvStringA& result, const CZyvStringA& text) {
    int length = 0;
    ZyvBase64DecodeBuffer(text.GetLength(), nullptr, text, length);
    length += 2;

    CZyvStringA bytes;
    char* buffer = bytes.GetBuffer(length);
    const bool bDecoded = buffer && ZyvBase64DecodeBuffer(text.GetLength(), buffer, text, length);
    if (!ZyvVerify(bDecoded, kNotDecoded))
        return result = "";
    bytes.ReleaseBuffer(length);
    return result = bytes;
}

bool ZyvMd5(const void* bytes, size_t byteCount, CKvBin128& digest, CZyvString& error) {
    // The low-level call works without initialising OpenSSL.
    unsigned char buffer[MD5_DIGEST_LENGTH];
    if (MD5(static_cast<const unsigned char*>(bytes), byteCount, buffer) != buffer)
        return ZyvFail(error, L"cannot compute hash");
    digest = std::bit_cast<CKvBin128>(buffer);
    return true;
}

CZyvStringA& ZyvMd5Hex(CZyvStringA& result, const void* bytes, size_t byteCount) {
    CKvBin128 digest;
    CZyvString error;
    if (ZyvMd5(bytes, byteCount, digest, error))
        ZyvBytesToHex(&digest, sizeof digest, result);
    else
        result.Empty();
    return result;
}

CZyvString& ZyvMd5HexW(CZyvString& result, const void* bytes, size_t byteCount) {
    CZyvStringA hex;
    return result = ZyvMd5Hex(hex, bytes, byteCount).GetString();
}

CZyvStringA& ZyvMd5HexOfString(CZyvStringA& result, const CZyvStringA& bytes) {
    return ZyvMd5Hex(result, bytes.GetString(), bytes.GetLength());
}

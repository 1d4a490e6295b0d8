#include "zyv-lib/net/auth/zyv-ntlm.h"

#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/util/zyv-crypt.h"
#include "zyv-lib/portable/diag/zyv-error-text.h"

#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/md4.h>

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

// The messages are little-endian, as the target is, so they are read and written as these records.

struct Field {
    uint16_t length;
    uint16_t allocatedLength;
    uint16_t offset;
    uint16_t offsetHigh; // unused
};

enum Flag : uint32_t {
    kUnicode = 0x1,
    kOem = 0x2,
    kRequestTarget = 0x4,
    kNtlm = 0x200,
    kKeysOf128Bits = 0x20000000,
    kKeysOf56Bits = 0x80000000,
};

struct NegotiateMessage {
    char signature[8] = "NTLMSSP";
    uint32_t type = 1;
    uint32_t flags = kUnicode | kOem | kRequestTarget | kNtlm | kKeysOf128Bits | kKeysOf56Bits;
    Field domain = {};
    Field workstation = {};
};

struct ChallengeHeader {
    char signature[8];
    uint32_t type;
    Field targetName;
    uint32_t flags;
    ZyvNtlmBlock challenge;
};

struct AuthenticateHeader {
    char signature[8] = "NTLMSSP";
    uint32_t type = 3;
    Field lmResponse = {};
    Field ntResponse = {};
    Field domain = {};
    Field user = {};
    Field workstation = {};
    Field sessionKey = {};
    uint32_t flags = kUnicode | kNtlm;
};

static_assert(sizeof(NegotiateMessage) == 32 && sizeof(ChallengeHeader) == 32 &&
              sizeof(AuthenticateHeader) == 64);

constexpr size_t kMaxMessageSize = 1024;
constexpr int kMaxNameUnits =
    (kMaxMessageSize - sizeof(AuthenticateHeader) - 2 * sizeof(ZyvNtlmResponse)) / sizeof(wchar_t);
constexpr int kMaxTextUnits = 1024;
constexpr size_t kKeyBytes = 7;
constexpr int kMaxLmPasswordLength = 2 * kKeyBytes;
constexpr ZyvNtlmBlock kLmConstant = {'K', 'G', 'S', '!', '@', '#', '$', '%'};

// A text as well-formed UTF-16.
class CUtf16Text {
public:
    explicit CUtf16Text(const CZyvString& text)
        : m_length(ZyvStringToUtf16Buffer(text, m_units, kMaxTextUnits + 1)) {}
    ~CUtf16Text() { OPENSSL_cleanse(m_units, sizeof m_units); }

    std::span<const std::byte> Bytes() const { return std::as_bytes(std::span(m_units, m_length)); }

private:
    wchar_t m_units[kMaxTextUnits + 1];
    int m_length;
};

// Adds a field's bytes to the data that follows the header.
Field AppendField(CZyvStringA& data, std::span<const std::byte> bytes) {
    const auto length = static_cast<uint16_t>(bytes.size());
    const auto offset = static_cast<uint16_t>(sizeof(AuthenticateHeader) + data.GetLength());
    if (length > 0)
        data.Append(reinterpret_cast<const char*>(bytes.data()), length);
    return {length, length, offset, 0};
}

Field AppendResponse(CZyvStringA& data, const ZyvNtlmHash& hash, const ZyvNtlmBlock& challenge) {
    ZyvNtlmResponse response;
    ZyvNtlmDesResponse(hash, challenge, response);
    return AppendField(data, std::as_bytes(std::span(response)));
}

// Encrypts the block once with every seven bytes of `keys`.
template <size_t kBlockCount>
std::array<uint8_t, kBlockCount * sizeof(ZyvNtlmBlock)>
EncryptWithEach(const std::array<uint8_t, kBlockCount * kKeyBytes>& keys, ZyvNtlmBlock block) {
    const auto asDes = [](uint8_t* bytes) { return reinterpret_cast<DES_cblock*>(bytes); };
    std::array<uint8_t, kBlockCount * sizeof(ZyvNtlmBlock)> result;
    for (size_t index = 0; index < kBlockCount; ++index) {
        ZyvNtlmBlock key;
        ZyvNtlmMakeDesKey(std::span(keys).subspan(index * kKeyBytes).template first<kKeyBytes>(), key);
        DES_key_schedule schedule;
        DES_set_key_unchecked(asDes(key.data()), &schedule);
        DES_ecb_encrypt(asDes(block.data()), asDes(&result[index * block.size()]), &schedule, DES_ENCRYPT);
    }
    return result;
}

void SplitUser(const CZyvString& user, const CZyvString& targetName, CZyvString& domain, CZyvString& name) {
    const int backslash = user.Find(L'\\');
    name = user.Mid(backslash + 1);
    if (backslash >= 0)
        domain = user.Left(backslash);
    else if (user.Find(L'@') < 0)
        domain = targetName;
}

} // namespace

void ZyvNtlmMakeType1(CZyvStringA& message) {
    const NegotiateMessage negotiate;
    ZyvBase64Encode(message, &negotiate, sizeof negotiate);
}

bool ZyvNtlmParseType2(CZyvNtlmAuth& state, const CZyvStringA& token, CZyvString& error) {
    CZyvStringA message;
    const size_t size = ZyvBase64DecodeString(message, token).GetLength();
    if (size == 0)
        return ZyvFail(error, L"empty NTLM method");
    ChallengeHeader header;
    if (size < sizeof header)
        return ZyvFail(error, L"returned Type2 is too short");
    std::memcpy(&header, message.GetString(), sizeof header);
    state.challenge = header.challenge;

    const Field& target = header.targetName;
    const size_t end = target.offset + std::max(target.length, target.allocatedLength);
    if (target.length != 0 && target.allocatedLength != 0 && target.offset != 0 && end <= size) {
        // Through a copy, because the name may lie at an odd offset.
        const CZyvStringA bytes = message.Mid(target.offset, target.length);
        state.targetName.SetString(reinterpret_cast<const wchar_t*>(bytes.GetString()),
                                   bytes.GetLength() / sizeof(wchar_t));
    }
    return true;
}

bool ZyvNtlmMakeType3(const CZyvNtlmAuth& state, CZyvStringA& message, const CZyvString& user,
                      const CZyvString& password, CZyvString& error) {
    message.Empty();
    if (user.IsEmpty())
        return ZyvFail(error, L"NTLM needs a user name");
    CZyvString domain;
    CZyvString name;
    SplitUser(user, state.targetName, domain, name);
    if (domain.GetLength() + name.GetLength() > kMaxNameUnits)
        return ZyvFail(error, L"NTLM domain and user name are too long");

    AuthenticateHeader header;
    CZyvStringA data;
    header.domain = AppendField(data, CUtf16Text(domain.MakeUpper()).Bytes());
    header.user = AppendField(data, CUtf16Text(name).Bytes());
    header.workstation = AppendField(data, {});
    ZyvNtlmHash hash;
    header.lmResponse =
        ZyvNtlmLmHash(password, hash) ? AppendResponse(data, hash, state.challenge) : AppendField(data, {});
    ZyvNtlmNtHash(password, hash);
    header.ntResponse = AppendResponse(data, hash, state.challenge);
    header.sessionKey = AppendField(data, {});

    ZyvBase64EncodeString(message, CZyvStringA(reinterpret_cast<const char*>(&header), sizeof header) + data);
    return true;
}

void ZyvNtlmMakeDesKey(std::span<const uint8_t, 7> bits, ZyvNtlmBlock& key) {
    for (size_t index = 0; index < key.size(); ++index) {
        const unsigned before = index > 0 ? bits[index - 1] : 0;
        const unsigned here = index < bits.size() ? bits[index] : 0;
        key[index] = static_cast<uint8_t>((before << 8 | here) >> index);
    }
    DES_set_odd_parity(reinterpret_cast<DES_cblock*>(key.data()));
}

bool ZyvNtlmLmHash(const CZyvString& password, ZyvNtlmHash& hash) {
    if (password.GetLength() > kMaxLmPasswordLength)
        return false;
    std::array<uint8_t, kMaxLmPasswordLength> keys = {};
    std::ranges::transform(CZyvStringA(password).View(), keys.begin(),
                           [](unsigned char byte) { return static_cast<uint8_t>(std::toupper(byte)); });
    hash = EncryptWithEach<2>(keys, kLmConstant);
    return true;
}

void ZyvNtlmNtHash(const CZyvString& password, ZyvNtlmHash& hash) {
    const CUtf16Text text(password);
    MD4_CTX context;
    MD4_Init(&context);
    MD4_Update(&context, text.Bytes().data(), text.Bytes().size());
    MD4_Final(hash.data(), &context);
}

void ZyvNtlmDesResponse(const ZyvNtlmHash& hash, const ZyvNtlmBlock& challenge, ZyvNtlmResponse& response) {
    std::array<uint8_t, 3 * kKeyBytes> keys = {};
    std::ranges::copy(hash, keys.begin());
    response = EncryptWithEach<3>(keys, challenge);
}

// The three messages of NTLM with version 1 responses, as the Base64 texts that HTTP carries.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <array>
#include <cstdint>
#include <span>

using ZyvNtlmBlock = std::array<uint8_t, 8>; // a challenge or a DES key
using ZyvNtlmHash = std::array<uint8_t, 16>;
using ZyvNtlmResponse = std::array<uint8_t, 24>;

// What one side's handshake remembers between its messages.
struct CZyvNtlmAuth {
    CZyvString targetName; // of the last challenge that carried one
    ZyvNtlmBlock challenge = {};
};

// The negotiate message.
void ZyvNtlmMakeType1(CZyvStringA& message);

// Reads the challenge message: the data token of the header's "ntlm" entry, empty when there is none.
bool ZyvNtlmParseType2(CZyvNtlmAuth& state, const CZyvStringA& token, CZyvString& error);

// The authenticate message. The user is "DOMAIN\name", "name@domain", or a name in the target's domain.
// False, with an empty message, when there is no user or domain and user are too long for the message.
[[nodiscard]] bool ZyvNtlmMakeType3(const CZyvNtlmAuth& state, CZyvStringA& message, const CZyvString& user,
                                    const CZyvString& password, CZyvString& error);

void ZyvNtlmMakeDesKey(std::span<const uint8_t, 7> bits, ZyvNtlmBlock& key);
// False for a password of more than 14 characters, which has no such hash.
bool ZyvNtlmLmHash(const CZyvString& password, ZyvNtlmHash& hash);
void ZyvNtlmNtHash(const CZyvString& password, ZyvNtlmHash& hash);
void ZyvNtlmDesResponse(const ZyvNtlmHash& hash, const ZyvNtlmBlock& challenge, ZyvNtlmResponse& response);

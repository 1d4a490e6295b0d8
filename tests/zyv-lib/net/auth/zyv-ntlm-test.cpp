/*
 * Checks the NTLM messages that answer a server's challenge: the password hashes, the bytes of a
 * whole handshake, and what becomes of odd names, long passwords and damaged challenges. The
 * Handshake fixture carries a CZyvNtlmAuth from one step to the next: Challenge reads a Type 2
 * message into it, and Authenticate makes a Type 3 message from it and undoes the Base64. Field
 * then cuts single fields out of the decoded bytes.
 */
#include "zyv-lib/net/auth/zyv-ntlm.h"

#include "tests/support/assert-recorder.h"
#include "tests/support/mutator.h"
#include "tests/zyv-lib/net/net-outcome.h"
#include "zyv-lib/portable/util/zyv-crypt.h"
#include "tests/zyv-lib/net/ntlm-challenge.h"

#include <doctest/doctest.h>

using namespace std::literals;

namespace {

// The protocol document's own example ([MS-NLMP] 4.2.2): the password "Password" under this challenge.
constexpr ZyvNtlmBlock kChallenge = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const std::string kLmResponse = "98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13";
const std::string kNtResponse = "67c43011f30298a2ad35ece64f16331c44bdbed927841f94";

template <class Bytes>
std::string Hex(const Bytes& bytes) {
    CZyvStringA hex;
    ZyvBytesToHex(bytes.data(), bytes.size(), hex);
    return hex.GetString();
}

struct Handshake : NetOutcome {
    bool Challenge(const std::string& message) {
        CZyvStringA token;
        return ZyvNtlmParseType2(state, ZyvBase64Encode(token, message.data(), message.size()), error);
    }

    // Decoded; empty when it failed.
    std::string Authenticate(const std::wstring& user, const wchar_t* password = L"Password") {
        // Filled beforehand, so that on a failure the first check holds only if the call empties
        // it.
        CZyvStringA message = "stale";
        const bool bMade = ZyvNtlmMakeType3(state, message, user.c_str(), password, error);
        CHECK(bMade != message.IsEmpty());
        CHECK(message.FindOneOf("\r\n") == -1);
        return std::string(ZyvBase64DecodeString(message, message).View());
    }

    CZyvNtlmAuth state;
};

// Where each field's descriptor begins in a Type 3 message: two bytes of length, two of room, four
// of offset, low byte first.
enum FieldAt { kLmField = 12, kNtField = 20, kDomainField = 28, kUserField = 36 };

std::string Field(const std::string& message, FieldAt at) {
    // Reads a length, or the low half of an offset, which suffices for messages of up to 1024
    // bytes. Both at and substr throw when a descriptor lies or points past the end, and that
    // fails the test.
    const auto number = [&](int i) { return uint8_t(message.at(i)) | uint8_t(message.at(i + 1)) << 8; };
    return message.substr(number(at + 4), number(at));
}

} // namespace

TEST_CASE("the password hashes are the published ones") {
    const auto hashes = [](const wchar_t* password) {
        ZyvNtlmHash lm;
        ZyvNtlmHash nt;
        ZyvNtlmNtHash(password, nt);
        return (ZyvNtlmLmHash(password, lm) ? Hex(lm) : "none") + " " + Hex(nt);
    };
    // The LM hash ignores case, so Password and password share it; the NT hash does not.
    CHECK(hashes(L"Password") == "e52cac67419a9a224a3b108f3fa6cb6d a4f49c406510bdcab6824ee7c30fd852");
    CHECK(hashes(L"password") == "e52cac67419a9a224a3b108f3fa6cb6d 8846f7eaee8fb117ad06bdd830b7586c");
    CHECK(hashes(L"") == "aad3b435b51404eeaad3b435b51404ee 31d6cfe0d16ae931b73c59d7e0c089c0");
}

TEST_CASE_FIXTURE(Handshake, "the messages of a handshake are right to the byte") {
    CZyvStringA negotiate;
    ZyvNtlmMakeType1(negotiate);
    CHECK(negotiate.GetString() == "TlRMTVNTUAABAAAABwIAoAAAAAAAAAAAAAAAAAAAAAA="s);

    REQUIRE(Challenge(ChallengeMessage(L"Domain")));
    // The head takes 64 bytes, 0x40. The domain follows with 12 bytes, then the user with 8 at
    // 0x4c, the LM response at 0x54 and the NT response at 0x6c; the end is 0x84. The server's
    // target name comes back in capitals.
    CHECK(Hex(Authenticate(L"User")) == "4e544c4d53535000"
                                        "03000000"
                                        "1800180054000000" // LM response
                                        "180018006c000000" // NT response
                                        "0c000c0040000000" // domain
                                        "080008004c000000" // user
                                        "0000000054000000" // workstation
                                        "0000000084000000" // session key
                                        "01020000" +
                                            Hex(Utf16(L"DOMAINUser")) + kLmResponse + kNtResponse);
}

TEST_CASE_FIXTURE(Handshake, "a user name may bring its own domain") {
    REQUIRE(Challenge(ChallengeMessage(L"Target")));
    // The first backslash parts domain from user, and the domain goes into capitals. An @ parts
    // nothing, but leaves the domain empty instead of taking the server's target name. A leading
    // backslash asks for no domain, and an unpaired surrogate is sent as U+FFFD.
    const std::wstring cases[][3] = {{L"corp\\a\\b@c", L"CORP", L"a\\b@c"},
                                     {L"me@corp", L"", L"me@corp"},
                                     {L"\\me\xD800", L"", L"me\uFFFD"}};
    for (const auto& [given, domain, user] : cases) {
        const std::string message = Authenticate(given);
        CHECK(Hex(Field(message, kDomainField)) == Hex(Utf16(domain)));
        CHECK(Hex(Field(message, kUserField)) == Hex(Utf16(user)));
    }
    CHECK(Authenticate(L"").empty());
}

TEST_CASE_FIXTURE(Handshake, "a password of more than 14 characters gets no LM response") {
    CHECK(Field(Authenticate(L"u", L"12345678901234"), kLmField).size() == 24);
    // No challenge is read in this test, so the domain is empty, and the user's two bytes end at
    // 64 + 2 = 66.
    const std::string message = Authenticate(L"u", L"123456789012345");
    CHECK(Field(message, kLmField).empty());
    CHECK(Field(message, kNtField) == message.substr(66));
    CHECK(message.size() == 66 + 24);
}

TEST_CASE_FIXTURE(Handshake, "names too long for the message fail, whoever chose them") {
    REQUIRE(Challenge(ChallengeMessage(std::wstring(455, L't'))));
    // 64 + 2 * 455 + 2 + 2 * 24 = 1024 bytes is the most that is allowed; a second letter in the
    // user name makes 1026.
    CHECK(Authenticate(L"u").size() == 1024);
    CHECK(Authenticate(L"us").empty());
    REQUIRE(Challenge(ChallengeMessage(std::wstring(30000, L't'))));
    CHECK(Authenticate(L"u").empty());
    // The name's own domain replaces the long target name, so here the user name is what exceeds
    // the limit: 64 + 2 + 912 + 48 = 1026.
    CHECK(Authenticate(L"d\\" + std::wstring(456, L'u')).empty());
    CHECK(Shown(error) == "NTLM domain and user name are too long");
}

TEST_CASE_FIXTURE(Handshake, "a short challenge fails, and one without a whole target name keeps the last") {
    CHECK_FALSE(Challenge(""));
    CHECK(Shown(error) == "empty NTLM method");
    CHECK_FALSE(Challenge(ChallengeMessage(L"").substr(0, 31)));
    CHECK(Shown(error) == "returned Type2 is too short");

    REQUIRE(Challenge(ChallengeMessage(L"First")));
    CHECK(Challenge(ChallengeMessage(L"")));
    CHECK(Challenge(ChallengeMessage(L"Cut").substr(0, 37)));
    // Bytes 14 and 15 hold the room for the target name. 12 does not match the 10 bytes of
    // "Roomy", so the name is passed over.
    CHECK(Challenge(ChallengeMessage(L"Roomy").replace(14, 2, Uint16(12))));
    CHECK(Shown(state.targetName) == "First");
}

TEST_CASE_FIXTURE(Handshake, "no mutated challenge leads to a malformed answer") {
    CAssertRecorder asserts;
    CMutator mutator(2);
    int answeredCount = 0;
    for (int round = 0; round < 2000; ++round) {
        // The sv suffix keeps the zero byte at the front, where a plain C string would end. A
        // challenge that fails is skipped, and the state goes on into the next round.
        if (!Challenge(mutator.Mutate(ChallengeMessage(L"Domain"), "\0\1\x20\x21\xD8\xFF"sv)))
            continue;
        ++answeredCount;
        const std::string message = Authenticate(L"User");
        CHECK(Field(message, kUserField) == Utf16(L"User"));
        CHECK(Field(message, kNtField) == message.substr(message.size() - 24));
    }
    CHECK(answeredCount > 500);
    CHECK(asserts.Take() == "");
}

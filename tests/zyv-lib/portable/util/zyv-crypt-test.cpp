#include "zyv-lib/portable/util/zyv-crypt.h"

#include "tests/support/assert-recorder.h"

#include <doctest/doctest.h>

using namespace std::literals;

namespace {

// Encodes into a buffer of exactly the promised size.
std::string Encode(const std::string& bytes, unsigned flags) {
    int length = ZyvBase64EncodedLength(bytes.size(), flags);
    std::vector<char> text(length + 1, '#');
    REQUIRE(ZyvBase64EncodeBuffer(text.data(), bytes.data(), bytes.size(), length, flags));
    REQUIRE(text.back() == '#');
    return std::string(text.data(), length);
}

} // namespace

TEST_CASE("Base64 gives the vectors of RFC 4648 in both directions, also in place") {
    const std::pair<std::string_view, std::string_view> cases[] = {{"", ""},
                                                                   {"f", "Zg=="},
                                                                   {"fo", "Zm8="},
                                                                   {"foo", "Zm9v"},
                                                                   {"foob", "Zm9vYg=="},
                                                                   {"fooba", "Zm9vYmE="},
                                                                   {"foobar", "Zm9vYmFy"},
                                                                   {"\0\0\0\xFB\xFF\xBF"sv, "AAAA+/+/"}};
    for (const auto& [bytes, text] : cases) {
        CZyvStringA value(bytes);
        CHECK(ZyvBase64EncodeString(value, value).View() == text);
        CHECK(ZyvBase64DecodeString(value, value).View() == bytes);
    }
}

TEST_CASE("Base64 breaks lines only between them, and only when asked") {
    const std::string line(76, 'A');
    CHECK(Encode(std::string(57, 0), 0) == line);
    CHECK(Encode(std::string(58, 0), 0) == line + "AA==");
    CHECK(Encode(std::string(60, 0), 0) == line + "\r\nAAAA");
    CHECK(Encode(std::string(116, 0), kZyvBase64NoPadding) == line + "\r\n" + line + "AAA");
    CZyvStringA text;
    CHECK(ZyvBase64Encode(text, std::string(60, 0).data(), 60).View() == line + "AAAA");

    for (unsigned flags = 0; flags < 4; ++flags) {
        for (int count = 0; count < 240; ++count) {
            const std::string bytes(count, '\xC3');
            REQUIRE(ZyvBase64DecodeString(text, Encode(bytes, flags).c_str()).View() == bytes);
        }
    }
}

TEST_CASE("Base64 decoding skips foreign characters and stops at a zero") {
    CZyvStringA bytes;
    CHECK(ZyvBase64DecodeString(bytes, CZyvStringA(" Zm\r\n9v=\xE9Yg\0Zm9v"sv)).View() == "foob");
}

TEST_CASE("Base64 never writes beyond a buffer that is too small") {
    CAssertRecorder asserts;
    char buffer[] = "########";
    int length = 0;
    CHECK_FALSE(ZyvBase64DecodeBuffer(8, nullptr, "Zm9vYmFy", length));
    CHECK(length == 6);
    CHECK(asserts.IsEmpty());

    CHECK_FALSE(ZyvBase64EncodeBuffer(buffer, "foobar", 6, length = 7, kZyvBase64NoLineBreaks));
    CHECK_FALSE(ZyvBase64DecodeBuffer(8, buffer, "Zm9vYmFy", length = 4));
    CHECK(buffer == "foob####"s);
    REQUIRE(asserts.All().size() == 2);
    CHECK((asserts.All()[0].bFatal && asserts.All()[1].bFatal));

    CZyvStringA text;
    CHECK(ZyvBase64Encode(text, "", 1 << 30).View() == "--cannot encode base64--");
}

TEST_CASE("MD5 gives the vectors of RFC 1321") {
    CZyvStringA hex;
    CHECK(ZyvMd5HexOfString(hex, "").View() == "d41d8cd98f00b204e9800998ecf8427e");
    CHECK(ZyvMd5HexOfString(hex, "message digest").View() == "f96b697d7cb7938d525a2f31aaf161d0");
    CZyvString wide;
    CHECK((ZyvMd5HexW(wide, "abc", 3) == L"900150983cd24fb0d6963f7d28e17f72"));

    CKvBin128 digest;
    REQUIRE(ZyvMd5("abc", 3, digest, wide));
    CHECK(digest == CKvBin128(0x727FE128, 0x7D3F96D6, 0xB04FD23C, 0x98500190));
    CHECK(digest.Complement() == CKvBin128(0x8D801ED7, 0x82C06929, 0x4FB02DC3, 0x67AFFE6F));
}

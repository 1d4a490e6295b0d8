#include "zyv-lib/net/auth/zyv-http-digest.h"

#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"
#include "zyv-lib/portable/util/zyv-crypt.h"

namespace {

constexpr ZyvAssertSite kNoKey{"zyv-http", 5520};

constexpr char kClientNonceSalt[] = "ZyvSocket digest client nonce.";
constexpr int kClientNonceLength = 8;

CZyvStringA Md5Hex(const CZyvStringA& bytes) {
    CZyvStringA hex;
    return ZyvMd5HexOfString(hex, bytes);
}

// Only the quote is escaped: servers expect the backslash of "DOMAIN\user" as it is.
CZyvStringA Quoted(CZyvStringA value) {
    value.Replace("\"", "\\\"");
    return "\"" + value + "\"";
}

} // namespace

bool CZyvDigestAuth::ParseChallenge(const CZyvAuthChallengeMap& challenges, const CZyvString& user,
                                    const CZyvString& password, bool& bStale) {
    const auto parameter = [&](const char* name) { return ZyvGetAuthParameter(challenges, "digest", name); };
    qop = ZyvEqualsNoCaseA(parameter("qop").View(), "auth-int") ? Qop::AuthInt : Qop::Auth;
    md5Sess = ZyvEqualsNoCaseA(parameter("algorithm").View(), "MD5-sess");
    bStale = ZyvEqualsNoCaseA(parameter("stale").View(), "true");
    realm = parameter("realm");
    nonce = parameter("nonce");
    opaque = parameter("opaque");

    nonceCount = 0;
    clientNonce = Md5Hex(nonce + kClientNonceSalt).Left(kClientNonceLength);
    ha1 = Md5Hex(ZyvStringToUtf8(user) + ":" + realm + ":" + ZyvStringToUtf8(password));
    if (md5Sess)
        ha1 = Md5Hex(ha1 + ":" + nonce + ":" + clientNonce);
    return true;
}

bool CZyvDigestAuth::MakeHeader(CZyvStringA& line, const CZyvStringA& method, const CZyvStringA& target,
                                const CZyvString& user) {
    line.Empty();
    if (!ZyvVerify(!ha1.IsEmpty(), kNoKey))
        return false;
    const CZyvStringA count = ZyvFormatted("%08x", ++nonceCount);
    const CZyvStringA ha2 = Md5Hex(method + ":" + target);
    const CZyvStringA response = Md5Hex(ha1 + ":" + nonce + ":" + count + ":" + clientNonce + ":auth:" + ha2);

    CZyvStringA fields = "username=" + Quoted(ZyvStringToUtf8(user));
    fields += ",realm=" + Quoted(realm);
    fields += ",uri=" + Quoted(target);
    fields += md5Sess ? ",algorithm=MD5-sess" : ",algorithm=MD5";
    fields += ",nonce=" + Quoted(nonce);
    fields += ",cnonce=" + Quoted(clientNonce);
    if (!opaque.IsEmpty())
        fields += ",opaque=" + Quoted(opaque);
    fields += ",qop=auth,nc=" + count;
    fields += ",response=" + Quoted(response);
    if (ZyvHoldsLineBreak(fields))
        return false;
    line = "Authorization: Digest " + fields + "\r\n";
    return true;
}

#include "zyv-lib/windows/ZyvSignature.h"

#include "tests/support/private-registry.h"
#include "tests/support/temp-folder.h"
#include "tests/zyv-lib/windows/fixtures/FixturePath.h"

#include <wincrypt.h>

namespace {

void TrustAsRoot(const std::string& certificate) {
    const HCERTSTORE roots =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    REQUIRE(roots);
    CHECK(CertAddEncodedCertificateToStore(roots, X509_ASN_ENCODING,
                                           reinterpret_cast<const BYTE*>(certificate.data()),
                                           certificate.size(), CERT_STORE_ADD_ALWAYS, nullptr));
    CertCloseStore(roots, 0);
}

// "signed", "unsigned" or the error text.
std::string Verify(const std::wstring& path) {
    bool isUnsigned = true;
    CZyvString error;
    if (ZyvVerifyFileSignature(path.c_str(), isUnsigned, error))
        return isUnsigned ? "unsigned" : "signed";
    CHECK_FALSE(isUnsigned);
    CHECK(error.View().starts_with(L"cannot verify signature: "));
    return CZyvStringA(error.Mid(error.ReverseFind(L'('))).GetString();
}

} // namespace

// An untrusted signer is not among the cases: Wine accepts one.
TEST_CASE("a signed file is told from an unsigned one and from one changed after signing") {
    const CPrivateRegistry registry;
    TrustAsRoot(ReadWholeFile(FixturePath(L"signed-sample.der")));

    const CTempFolder folder;
    std::string changed = ReadWholeFile(FixturePath(L"signed-sample.dll"));
    changed[changed.size() / 2] ^= 1;

    CHECK(Verify(FixturePath(L"signed-sample.dll")) == "signed");
    CHECK(Verify(FixturePath(L"sample-server.dll")) == "unsigned");
    CHECK(Verify(folder.Write(L"changed.dll", changed)) == "(error 0x80096010)"); // bad digest
    CHECK(Verify(folder.PathOf(L"missing.dll")).starts_with("(error "));
}

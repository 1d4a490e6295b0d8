#include "zyv-lib/net/auth/zyv-auth-challenge.h"

#include "zyv-lib/net/zyv-net-error.h"

#include <algorithm>

namespace {

constexpr struct {
    const char* name;
    ZyvAuthScheme scheme;
} kSpokenSchemes[] = {
    {"digest", ZyvAuthScheme::Digest},
    {"ntlm", ZyvAuthScheme::Ntlm},
    {"passport1.4", ZyvAuthScheme::Passport},
    {"basic", ZyvAuthScheme::Basic},
};

bool CarriesDataToken(const CZyvStringA& scheme) {
    return scheme == "ntlm" || scheme == "negotiate" || scheme == "kerberos";
}

// The preference is the map's own order of iteration.
ZyvAuthScheme FindPreferred(const CZyvAuthChallengeMap& challenges) {
    for (const auto& [offered, challenge] : challenges) {
        for (const auto& [name, scheme] : kSpokenSchemes) {
            if (offered == name)
                return scheme;
        }
    }
    return ZyvAuthScheme::None;
}

class CChallengeParser {
public:
    CChallengeParser(const CZyvStringA& header, int& code, CZyvString& error)
        : m_header(header), m_code(code), m_error(error) {}

    bool Parse(CZyvAuthChallengeMap& challenges) {
        for (CZyvStringA scheme = ReadWord(); !m_bEnd; scheme = ReadWord()) {
            scheme.MakeLower().Trim();
            auto* entry = challenges.Lookup(scheme);
            if (!entry && !(entry = challenges.SetAt(scheme, {})))
                return ZyvNetFailNoMemory(m_code, m_error, sizeof *entry);
            CZyvAuthChallenge& challenge = entry->value;
            challenge.scheme = scheme;

            if (!CarriesDataToken(scheme)) {
                if (!ParseParameters(challenge))
                    return false;
            } else if (const CZyvStringA token = ReadWord(); token != ";") {
                challenge.dataToken = token;
                break;
            }
        }
        return true;
    }

private:
    // Up to and including the ";" that ends the challenge.
    bool ParseParameters(CZyvAuthChallenge& challenge) {
        for (;;) {
            const CZyvStringA name = ReadParameterToken();
            if (m_bEnd || name == ";")
                return true;
            if (ReadParameterToken() != "=")
                return Fail(L"bad = after name");
            const CZyvStringA value = ReadParameterToken();
            if (m_bEnd)
                return Fail(L"bad token after name =");
            challenge.parameters.SetAt(name, value);

            const CZyvStringA separator = ReadParameterToken();
            if (m_bEnd || separator == ";")
                return true;
            if (separator != ",")
                return Fail(L"no , after name=value");
        }
    }

    CZyvStringA ReadWord() { return ZyvHttpReadAuthToken(m_header, false, m_position, m_bEnd); }
    CZyvStringA ReadParameterToken() { return ZyvHttpReadAuthToken(m_header, true, m_position, m_bEnd); }
    bool Fail(const wchar_t* text) { return ZyvNetFail(m_code, m_error, kZyvNetProtocol, text); }

    const CZyvStringA& m_header;
    int& m_code;
    CZyvString& m_error;
    int m_position = 0;
    bool m_bEnd = false;
};

} // namespace

CZyvStringA ZyvHttpReadAuthToken(const CZyvStringA& text, bool bStopAtEquals, int& position, bool& bEnd) {
    const std::string_view view = text.View();
    const size_t start = view.find_first_not_of(" \t", position);
    bEnd = start == view.npos;
    if (bEnd) {
        position = text.GetLength();
        return {};
    }
    if (view[start] == '"') {
        const size_t close = std::min(view.find('"', start + 1), view.size());
        position = std::min(close + 1, view.size());
        return CZyvStringA(view.substr(start + 1, close - start - 1));
    }
    // A separator is a token of its own.
    const size_t stop = view.find_first_of(bStopAtEquals ? " \t\",;=" : " \t\",;", start);
    position = std::clamp(stop, start + 1, view.size());
    return CZyvStringA(view.substr(start, position - start));
}

bool ZyvHttpParseAuthChallenge(const CZyvStringA& header, CZyvAuthChallengeMap& challenges,
                               ZyvAuthScheme& preferred, int& code, CZyvString& error) {
    challenges.RemoveAll();
    preferred = ZyvAuthScheme::None;
    if (header.IsEmpty())
        return ZyvNetFail(code, error, kZyvNetServerAuth, L"no auth header");
    if (!CChallengeParser(header, code, error).Parse(challenges))
        return false;
    if (challenges.IsEmpty())
        return ZyvNetFail(code, error, kZyvNetServerAuth, L"no authentication methods");
    preferred = FindPreferred(challenges);
    return true;
}

CZyvStringA ZyvGetAuthParameter(const CZyvAuthChallengeMap& challenges, const char* scheme,
                                const char* name) {
    const auto* challenge = challenges.Lookup(scheme);
    const auto* parameter = challenge ? challenge->value.parameters.Lookup(name) : nullptr;
    return parameter ? parameter->value : CZyvStringA();
}

CZyvStringA ZyvGetAuthDataToken(const CZyvAuthChallengeMap& challenges, const char* scheme) {
    const auto* challenge = challenges.Lookup(scheme);
    return challenge ? challenge->value.dataToken : CZyvStringA();
}

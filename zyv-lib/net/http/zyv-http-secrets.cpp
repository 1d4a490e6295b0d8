#include "zyv-lib/net/http/zyv-http-secrets.h"

#include "zyv-lib/net/http/zyv-http-text.h"
#include "zyv-lib/portable/text/zyv-string-util.h"

namespace {

// Each is looked for anywhere in a line, so "authorization:" also serves "proxy-authorization:".
constexpr struct {
    std::string_view name;
    const char* shown;
} kRequestMasks[] = {
    {"www-authenticate:", "www-auth: ..."},
    {"authorization:", "auth: ..."},
    {"ticket:", "ticket: ..."},
    {"cookie:", "cookie: ..."},
    {"x-zyv-session:", "x-zyv-session: ..."},
};

constexpr std::string_view kOmittedHeaders[] = {"user-agent", "cache-control", "pragma",
                                                "date",       "ticket",        "host"};
constexpr std::string_view kMaskedHeaders[] = {
    "proxy-authorization", "authentication-info", "set-cookie", "set-cookie2", "cookie", "x-zyv-session"};

// Takes one header off the front, with its line break and the indented lines that continue it.
std::string_view TakeHeader(std::string_view& lines) {
    size_t end = 0;
    do
        end = std::min(lines.find('\n', end), lines.size() - 1) + 1;
    while (end < lines.size() && (lines[end] == ' ' || lines[end] == '\t'));
    const std::string_view header = lines.substr(0, end);
    lines.remove_prefix(end);
    return header;
}

CZyvStringA MaskRequestHeader(std::string_view header) {
    size_t first = header.npos;
    const char* mask = nullptr;
    for (const auto& [name, shown] : kRequestMasks) {
        if (const size_t position = header.find(name); position < first) {
            first = position;
            mask = shown;
        }
    }
    const CZyvStringA kept(header.substr(0, first));
    return mask ? kept + mask + (header.ends_with('\n') ? "\r\n" : "") : kept;
}

CZyvStringA WithoutHeaders(const CZyvStringA& lines, std::initializer_list<std::string_view> lowerCaseNames) {
    CZyvStringA kept;
    for (std::string_view rest = lines.View(); !rest.empty();) {
        const std::string_view header = TakeHeader(rest);
        const CZyvStringA name = CZyvStringA(header.substr(0, header.find(':'))).Trim().MakeLower();
        if (!std::ranges::count(lowerCaseNames, name.View()))
            kept += header;
    }
    return kept;
}

} // namespace

CZyvStringA ZyvHttpDescribeRequestHeaders(const CZyvHttpResponse& response) {
    CZyvStringA lines = response.requestHeaders;
    CZyvStringA text;
    for (std::string_view rest = lines.MakeLower().View(); !rest.empty();)
        text += MaskRequestHeader(TakeHeader(rest));
    text.Replace("\r\n", "|");
    return ZyvEscapeForDisplayA(text);
}

CZyvStringA ZyvHttpDescribeResponseHeaders(const CZyvHttpResponse& response) {
    CZyvStringA text;
    for (const auto& [name, value] : response.headers) {
        if (name == "authorization")
            text += "auth=...|";
        else if (std::ranges::count(kMaskedHeaders, name.View()))
            text += name + "=...|";
        else if (name == "location")
            text += name + "=" + CZyvStringA(ZyvHttpDescribeUrl(CZyvString(value))) + "|";
        else if (!std::ranges::count(kOmittedHeaders, name.View()))
            text += name + "=" + value + "|";
    }
    return text;
}

CZyvString ZyvHttpDescribeUrl(const CZyvString& url) {
    const std::wstring_view text = url.View();
    const size_t slash = std::min(text.find(L'/'), text.size());
    // The URL parser also takes "http:user:password@host", without the slashes.
    const size_t authority = text.substr(slash).starts_with(L"//") ? slash + 2 : text.find(L':') + 1;
    const size_t at = text.substr(0, text.find(L'/', authority)).rfind(L'@');
    return at != text.npos && at >= authority ? url.Left(authority) + L"..." + url.Mid(at) : url;
}

CZyvStringA ZyvHttpWithoutSiteSecrets(const CZyvStringA& lines) {
    return WithoutHeaders(lines, {"authorization", "cookie"});
}

CZyvStringA ZyvHttpWithoutProxySecrets(const CZyvStringA& lines) {
    return WithoutHeaders(lines, {"proxy-authorization"});
}

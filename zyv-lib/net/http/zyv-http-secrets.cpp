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
    const int slashes = url.Find(L"//");
    const int authority = slashes + 2;
    const int end = slashes < 0 ? -1 : url.FindOneOf(L"@/", authority);
    return end >= 0 && url[end] == L'@' ? url.Left(authority) + L"..." + url.Mid(end) : url;
}

CZyvStringA ZyvHttpWithoutSecretLines(const CZyvStringA& lines) {
    CZyvStringA kept;
    for (std::string_view rest = lines.View(); !rest.empty();) {
        const std::string_view header = TakeHeader(rest);
        const CZyvStringA name = CZyvStringA(header.substr(0, header.find(':'))).Trim().MakeLower();
        if (name != "authorization" && name != "cookie")
            kept += header;
    }
    return kept;
}

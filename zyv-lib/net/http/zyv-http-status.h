// The status codes that the client acts on.
#pragma once

enum ZyvHttpStatus : int {
    kZyvStatusNone = 0,
    kZyvStatusContinue = 100,
    kZyvStatusSwitchingProtocols = 101,
    kZyvStatusOk = 200,
    kZyvStatusNoContent = 204,
    kZyvStatusMultipleChoices = 300,
    kZyvStatusMovedPermanently = 301,
    kZyvStatusFound = 302,
    kZyvStatusSeeOther = 303,
    kZyvStatusNotModified = 304,
    kZyvStatusTemporaryRedirect = 307,
    kZyvStatusUnauthorized = 401,
    kZyvStatusForbidden = 403,
    kZyvStatusProxyAuthRequired = 407,
    kZyvStatusUnavailable = 503,
    kZyvStatusInsufficientStorage = 507,
    kZyvStatusWait = 519, // our own servers': still working, ask again
};

constexpr bool ZyvHttpIsSuccess(int status) {
    return status >= kZyvStatusOk && status < kZyvStatusMultipleChoices;
}

// An answer that only tells how the request is going; the final one follows. We never ask to switch
// protocols, so an answer that does so is final, and a failure.
constexpr bool ZyvHttpIsInterim(int status) {
    return status >= kZyvStatusContinue && status < kZyvStatusOk && status != kZyvStatusSwitchingProtocols;
}

constexpr bool ZyvHttpIsServerChallenge(int status) {
    return status == kZyvStatusUnauthorized || status == kZyvStatusForbidden;
}

// These answers end at their head, whatever their Content-Length or Transfer-Encoding says: a 304 may well
// give the length of the answer it stands for. So does a tunnel's opening.
constexpr bool ZyvHttpHasNoBody(int status) {
    return status == kZyvStatusNone || (status >= kZyvStatusContinue && status < kZyvStatusOk) ||
           status == kZyvStatusNoContent || status == kZyvStatusNotModified;
}

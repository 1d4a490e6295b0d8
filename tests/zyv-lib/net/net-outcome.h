#pragma once

#include "zyv-lib/portable/text/zyv-string-util.h"

#include <string>

// As UTF-8, which doctest can show.
inline std::string Shown(const CZyvString& text) {
    return ZyvStringToUtf8(text).GetString();
}

// The two out-parameters of a network call. As a fixture: CHECK(Outcome(call(code, error)) == "3 text").
struct NetOutcome {
    std::string Outcome(bool bResult) const {
        return bResult ? "ok" : std::to_string(code) + " " + Shown(error);
    }

    int code = 0;
    CZyvString error;
};

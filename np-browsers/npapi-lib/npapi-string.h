#pragma once

#include "platform/npapi/npapi-types.h"
#include "zyv-lib/portable/text/zyv-string.h"

#include <string_view>

// Terminated UTF-8 bytes in the browser's memory. For the plug-in thread.
class CNPString : public NPString {
public:
    CNPString() : NPString() {}
    // Both copy the bytes; a null text is empty. Without memory the string holds nothing.
    explicit CNPString(const char* text) : CNPString(std::string_view(text ? text : "")) {}
    explicit CNPString(std::string_view bytes);
    CNPString(const CNPString&) = delete;
    CNPString& operator=(const CNPString&) = delete;
    ~CNPString() { Free(); }

    // Takes over a terminated text that the browser allocated. The string must hold nothing.
    void Attach(char* text);
    // Hands the bytes to the caller, who then has to free them.
    NPString Detach();
    void Free();
};

// Empty for the null identifier and for one that has no name.
CZyvStringA NPIdentifierToStringA(NPIdentifier identifier);

// What the standard functions of a proxy auto-config script compute.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

#include <cstddef>
#include <string_view>

// Matches all of the text, case for case. "*" is any run and "?" any one character; "^*" is one character
// but a dot, "^?" the same or nothing, "^." a dot or the end. Any other "^" never matches, nor does a text
// or a pattern of 2084 characters or more.
bool ZyvShExpMatch(std::string_view text, std::string_view pattern);

// A plain host is compared with the first label only. Ignores case.
bool ZyvIsLocalHostOrDomain(CZyvStringA host, CZyvStringA fullName);

// All three are dotted IPv4 texts.
bool ZyvIsInNet(const char* address, const char* pattern, const char* mask);

// 0 for "SUN" to 6 for "SAT"; -1 for any other text.
int ZyvWeekdayIndex(std::string_view name);
// Both ends count, and the range may run over Saturday into Sunday.
bool ZyvIsInWeekdayRange(int day, int first, int last);

// A numeric address as it is, else the host's first IPv4 address. Gives 0 or an error number; with
// ERROR_INSUFFICIENT_BUFFER, `size` receives what is needed. WinSock must have been started.
int ZyvResolveHostToAddress(const char* host, char* address, size_t& size);
// The same for this computer's own name.
int ZyvResolveOwnAddress(char* address, size_t& size);

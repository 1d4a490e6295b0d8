// Where the part of a domain name begins under which anybody may register.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// Of a lower-case name, with its leading dot: ".co.uk" for "shop.co.uk". It always leaves a label in front
// of it, and is empty for a name without dots. Safe from any thread.
CZyvString ZyvGetPublicSuffix(const CZyvString& domain);

#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// Tests a file's Authenticode signature, without user interface or revocation checks. True when the signature
// is good, and also when there is none, which sets `bUnsigned`. False with a text in every other case.
bool ZyvVerifyFileSignature(const wchar_t* path, bool& bUnsigned, CZyvString& error);

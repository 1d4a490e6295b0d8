// Short names for the site that a page belongs to. Safe from any thread.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// Replaces `key` and gives it back: the registered name and its public suffix, so "shop.co.uk" for
// "http://www.a.shop.co.uk/". Local files give "(file)", what does not parse "(unparseable)", and
// "about:" and "javascript:" nothing. The scheme is only added together with the suffix.
// The key holds whatever characters the URL's host held: check it before using it as a file name.
CZyvString& ZyvGetSiteKey(CZyvString& key, const CZyvString& url, bool bWithSuffix, bool bWithScheme,
                          bool bCapitalise, bool bKeepProgramCase);

// The program's name in an "exe://" command line, and what follows its "/". False for any other text.
bool ZyvMakeProgramKey(const CZyvString& text, CZyvString& name, CZyvString* rest);

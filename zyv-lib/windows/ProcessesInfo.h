#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// Sets `text` to the lower-case names of this process's modules under "*Modules*:" and of all processes under
// "*Processes*:", each followed by `separator` (null: a line feed). `bWithVersions` adds ":a.b.c.d" where the
// file's version can be read, and `bReplaceBlanks` writes blanks in names as "^".
// Made for crash reports: a failure, even a fault or an exception inside the walk, is described in `text`.
void KvGetProcessAndModuleList(CZyvString& text, bool bWithVersions, bool bReplaceBlanks,
                               const wchar_t* separator);

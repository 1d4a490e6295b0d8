// The texts in which a crash report describes the machine and the product. Nothing here fails: what cannot be
// found out appears as zeros, empty texts or error texts.
#pragma once

#include "zyv-lib/portable/text/zyv-string.h"

// Collects the versions of Windows and Internet Explorer, once. Call it before other threads run.
void KvInitSysInfo();

// Nine lines on the product, the system, the settings and our own files.
CZyvString KvGetVersionInfoText();
// These two have no line end.
CZyvString KvGetMemoryStatusLine();
CZyvString KvGetScreenMetricsLine();

// These two append their lines.
void ZyvGetMemoryInfoText(CZyvString& text);
void ZyvGetProcessesInfoText(CZyvString& text);

// The state of our DLL's signature in words. The file is tested on the first call only.
CZyvString KvCheckModuleSignature();
// The MD5 digest of our DLL's file.
bool KvReadWholeFile(CZyvString& digest, CZyvString& error);

// From the variable U3_ENV_LANGUAGE, or else the user's default.
int KvGetUiLanguageId();
CZyvString KvGetUiLanguageName();

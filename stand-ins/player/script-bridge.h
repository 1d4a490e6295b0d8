// Joins the script engine's objects, which are IDispatch, and NPAPI's.
#pragma once

#include "stand-ins/browser/browser.h"
#include "stand-ins/common/com-object.h"
#include "stand-ins/player/account.h"

namespace standin {

// The object whose members are the script's globals:
//   plugin        the plug-in's scriptable object
//   print(text)   writes a line
//   idle()        lets the browser run the calls that the plug-in has queued
// The browser and the account must outlive it, and every script object that went through it.
CZyvComPtr<IDispatch> MakeScriptGlobals(CBrowser& browser, CScriptObject plugin, const CAccount& account);

} // namespace standin

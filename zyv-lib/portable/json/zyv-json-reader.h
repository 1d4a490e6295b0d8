#pragma once

#include "zyv-lib/portable/json/zyv-json-value.h"

// Reads JSON, leniently: bare words, single quotes, optional commas, elided array items, a value in
// parentheses and `new Name(arguments)` are accepted too. What follows the first value is not looked at.
//
// A syntax error gives "name(line): wrong format: ..." and a text without a value gives "empty". A text
// that ends in the middle of a value fails and leaves `error` as it was.

// Containers nested deeper than this are a syntax error, so that no text can exhaust the stack.
constexpr int kZyvJsonMaxDepth = 512;

bool ZyvJsonParse(const CZyvString& text, CZyvJsonValuePtr& value, CZyvString& error);
bool ZyvJsonParseStream(CZyvTextStream& stream, CZyvJsonValuePtr& value, CZyvString& error);

// Reads the value that starts at the next character, inside `depth` containers. Without `bKeep` arrays and
// objects are checked and left empty.
bool ZyvJsonParseValue(CZyvTextStream& stream, CZyvJsonValuePtr& value, bool bKeep, int depth,
                       CZyvString& error);

// Stops before the next character that is not white space; false when the text ends first.
bool ZyvJsonSkipWhitespace(CZyvTextStream& stream, CZyvString& error);

// Reads what follows the backslash of an escape.
bool ZyvJsonReadEscape(CZyvTextStream& stream, wchar_t& unit, CZyvString& error);

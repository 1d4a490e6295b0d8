#pragma once

#include <string>

// The text of an "AutoFill" message: one line of UTF-8, as a page's JSON.stringify writes it. Every name is
// different, and so is every value but the empty ones.
std::string MakeAutoFillDocument(int fieldCount);

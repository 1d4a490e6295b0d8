#pragma once

#include <functional>
#include <string>
#include <string_view>

// The path as it fits a width: whole, or with the end of its folder part replaced by "...". The file name,
// from the last backslash on, always stays whole, also when it fits no better behind the dots alone; a text
// without a backslash is all file name. `measure` gives the width of a text.
std::wstring KvElidePath(std::wstring_view path, int width,
                         const std::function<int(std::wstring_view)>& measure);

#include "error-report/ui/KvPathElision.h"

namespace {

constexpr std::wstring_view kEllipsis = L"...";

std::wstring Join(std::wstring_view folder, std::wstring_view name) {
    return std::wstring(folder).append(kEllipsis).append(name);
}

} // namespace

std::wstring KvElidePath(std::wstring_view path, int width,
                         const std::function<int(std::wstring_view)>& measure) {
    const size_t nameStart = path.rfind(L'\\');
    if (nameStart == std::wstring_view::npos || measure(path) <= width)
        return std::wstring(path);
    const std::wstring_view folder = path.substr(0, nameStart);
    const std::wstring_view name = path.substr(nameStart);
    for (size_t kept = folder.size(); kept > 0; --kept) {
        std::wstring shown = Join(folder.substr(0, kept - 1), name);
        if (measure(shown) <= width)
            return shown;
    }
    return Join({}, name);
}

#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

// Files for tests. They go through the standard library, never through the code under test, and throw
// when they fail.

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Creates the folders on the way.
inline void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush())
        throw std::runtime_error("cannot write " + path.string());
}

// A new, empty folder that is removed with all it holds at the end of the scope.
class CTempFolder {
public:
    CTempFolder() {
        const std::wstring stem = L"kv-test-" + std::to_wstring(GetCurrentProcessId()) + L"-";
        int number = 0;
        do
            m_path = std::filesystem::temp_directory_path() / (stem + std::to_wstring(number++));
        while (!std::filesystem::create_directory(m_path));
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    ~CTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    // Without a trailing backslash.
    const std::wstring& Path() const { return m_path.native(); }
    std::wstring PathOf(std::wstring_view name) const { return (m_path / name).native(); }

    bool Has(std::wstring_view name) const { return std::filesystem::exists(m_path / name); }
    std::string Read(std::wstring_view name) const { return ReadWholeFile(m_path / name); }
    // Gives the file's path.
    std::wstring Write(std::wstring_view name, std::string_view bytes) const {
        WriteWholeFile(m_path / name, bytes);
        return PathOf(name);
    }

private:
    std::filesystem::path m_path;
};

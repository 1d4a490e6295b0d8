// play-script FILE.js: plays a UTF-8 JavaScript file against the plug-in that lies beside this program.
// The exit code is 0 when the script ran to its end and the browser found no fault.
#include "stand-ins/player/script-bridge.h"
#include "stand-ins/player/script-engine.h"

#include <fcntl.h>
#include <io.h>

#include <fstream>

namespace standin {
namespace {

constexpr int kExitUsage = 2;

std::wstring ReadScript(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + ToUtf8(path.native()));
    std::wstring source = ToWide(std::string(std::istreambuf_iterator<char>(file), {}));
    return source.starts_with(L'\uFEFF') ? source.substr(1) : source;
}

// The life of one page. Returns the script's errors.
std::vector<std::string> PlayPage(CBrowser& browser, const std::wstring& source, const CAccount& account) {
    CInstance instance(browser);
    CScriptEngine engine(MakeScriptGlobals(browser, instance.Scriptable(), account).Get());
    engine.Run(source);
    browser.RunUntilIdle();
    instance.Destroy();
    return engine.Errors();
}

bool Play(const std::filesystem::path& path) {
    const std::wstring source = ReadScript(path);
    CAccount account;
    CBrowser browser(account);
    const std::vector<std::string> errors = PlayPage(browser, source, account);
    const std::vector<std::string> faults = browser.Close();

    account.Print("");
    for (const std::string& error : errors)
        account.Print("Script error: " + error);
    for (const std::string& fault : faults)
        account.Print("Fault: " + fault);
    if (faults.empty())
        account.Print("The plug-in is unloaded. It leaked nothing and broke no rule of the browser's.");
    return errors.empty() && faults.empty();
}

} // namespace
} // namespace standin

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::fputs("usage: play-script FILE.js\n", stderr);
        return standin::kExitUsage;
    }

    int exitCode = EXIT_FAILURE;
    OleInitialize(nullptr);
    try {
        if (standin::Play(argv[1]))
            exitCode = EXIT_SUCCESS;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "play-script: %s\n", error.what());
    }
    OleUninitialize();
    return exitCode;
}

#pragma once

#include "stand-ins/common/com-object.h"

#include <activscp.h>

#include <string>
#include <vector>

namespace standin {

// The system's JavaScript engine, with the members of `globals` as its global names.
class CScriptEngine {
public:
    // Throws when the engine cannot be started. COM must be running on this thread.
    explicit CScriptEngine(IDispatch* globals);
    CScriptEngine(const CScriptEngine&) = delete;
    ~CScriptEngine();

    void Run(const std::wstring& source);

    // Syntax errors and uncaught exceptions so far, each as "line N: text".
    const std::vector<std::string>& Errors() const;

private:
    class CSite;

    CZyvComPtr<CSite> m_site;
    CZyvComPtr<IActiveScript> m_engine;
    CZyvComPtr<IActiveScriptParse> m_parser;
};

} // namespace standin

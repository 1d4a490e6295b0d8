#include "stand-ins/player/script-engine.h"

#include "stand-ins/common/text.h"

#include <stdexcept>

namespace standin {
namespace {

constexpr wchar_t kGlobalsName[] = L"window";

void Require(HRESULT result) {
    if (FAILED(result))
        throw std::runtime_error("cannot start the system's JavaScript engine");
}

} // namespace

class CScriptEngine::CSite : public CComObject<IActiveScriptSite> {
public:
    explicit CSite(IDispatch* globals) : m_globals(globals) {}

    std::vector<std::string>& Errors() { return m_errors; }

    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR, DWORD wanted, IUnknown** item, ITypeInfo**) override {
        return wanted == SCRIPTINFO_IUNKNOWN ? m_globals.CopyTo(item) : TYPE_E_ELEMENTNOTFOUND;
    }

    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override {
        EXCEPINFO exception{};
        error->GetExceptionInfo(&exception);
        CZyvBstr source, description, helpFile;
        source.Reset(exception.bstrSource);
        description.Reset(exception.bstrDescription);
        helpFile.Reset(exception.bstrHelpFile);

        DWORD context = 0;
        ULONG line = 0;
        LONG column = 0;
        error->GetSourcePosition(&context, &line, &column);
        m_errors.push_back("line " + std::to_string(line + 1) + ": " +
                           (description ? ToUtf8(description.View()) : "uncaught exception"));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetLCID(LCID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

private:
    const CZyvComPtr<IDispatch> m_globals;
    std::vector<std::string> m_errors;
};

CScriptEngine::CScriptEngine(IDispatch* globals) : m_site(new CSite(globals)) {
    CLSID classId;
    Require(CLSIDFromProgID(L"JavaScript", &classId));
    Require(
        CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript, m_engine.ReceiveVoid()));
    Require(m_engine->QueryInterface(__uuidof(IActiveScriptParse), m_parser.ReceiveVoid()));
    Require(m_parser->InitNew());
    Require(m_engine->SetScriptSite(m_site.Get()));
    Require(m_engine->AddNamedItem(kGlobalsName, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS));
    Require(m_engine->SetScriptState(SCRIPTSTATE_STARTED));
}

CScriptEngine::~CScriptEngine() {
    m_engine->Close();
}

void CScriptEngine::Run(const std::wstring& source) {
    const HRESULT result = m_parser->ParseScriptText(source.c_str(), nullptr, nullptr, nullptr, 0, 0,
                                                     SCRIPTTEXT_ISVISIBLE, nullptr, nullptr);
    if (FAILED(result) && Errors().empty())
        m_site->Errors().push_back("the engine could not run the script");
}

const std::vector<std::string>& CScriptEngine::Errors() const {
    return m_site->Errors();
}

} // namespace standin

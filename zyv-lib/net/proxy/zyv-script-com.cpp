/*
 * Converts values between a script and the library, from a VARIANT to ANSI bytes and from ANSI
 * text to a VARIANT.
 */
#include "zyv-lib/net/proxy/zyv-script-com.h"

#include "zyv-lib/portable/text/zyv-string-util.h"

bool CZyvAnsiBuffer::Assign(const VARIANT& value) {
    m_short[0] = 0;
    m_long.clear();
    CZyvVariant text;
    if (FAILED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)))
        return false;

    const size_t length = SysStringLen(text.bstrVal);
    // Two bytes for each UTF-16 unit and two more: 59 units need 120 bytes and still fit m_short,
    // 60 need 122 and go to m_long.
    const size_t size = 2 * length + 2;
    if (size > sizeof m_short)
        m_long.resize(size);
    char* bytes = m_long.empty() ? m_short : m_long.data();
    bytes[WideCharToMultiByte(CP_ACP, 0, text.bstrVal, length, bytes, size - 1, nullptr, nullptr)] = 0;
    return true;
}

CZyvVariant ZyvVariantFromAnsi(const CZyvStringA& text) {
    CZyvString wide;
    CZyvString ignored;
    if (ZyvCodePageToString(text, text.GetLength(), CP_ACP, true, wide, ignored))
        return CZyvVariant(wide.View());
    CZyvVariant failure;
    failure.vt = VT_ERROR;
    failure.scode = E_FAIL;
    return failure;
}

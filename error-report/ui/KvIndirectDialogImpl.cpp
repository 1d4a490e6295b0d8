#include "error-report/ui/KvIndirectDialogImpl.h"

INT_PTR CKvIndirectDialogImpl::DoModal(HWND parent, LPARAM parameter) {
    return PrepareTemplate() ? RunModal(m_template.Get(), parent, parameter) : -1;
}

HWND CKvIndirectDialogImpl::Create(HWND parent, LPARAM parameter) {
    return PrepareTemplate() ? RunModeless(m_template.Get(), parent, parameter) : nullptr;
}

bool CKvIndirectDialogImpl::PrepareTemplate() {
    if (!m_template.Get())
        BuildTemplate(m_template);
    if (m_template.Get())
        return true;
    m_template.Free();
    SetLastError(ERROR_OUTOFMEMORY);
    return false;
}

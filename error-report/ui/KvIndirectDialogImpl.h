#pragma once

#include "error-report/ui/KvDialogTemplate.h"
#include "platform/window/KvDialogBase.h"

// A dialog that needs no resource: it builds its template when it is first shown, and keeps it.
// When there is no memory for the template, showing fails with the last error ERROR_OUTOFMEMORY.
class CKvIndirectDialogImpl : public CKvDialogBase {
public:
    // The value given to EndDialog, or -1 when the dialog cannot be shown.
    INT_PTR DoModal(HWND parent, LPARAM parameter = 0);
    // Modeless. Null on failure.
    HWND Create(HWND parent, LPARAM parameter = 0);

protected:
    virtual void BuildTemplate(CKvDialogTemplate& layout) const = 0;

private:
    bool PrepareTemplate();

    CKvDialogTemplate m_template;
};

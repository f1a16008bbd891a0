/*
 * Runs the backup dialog in restore mode if a year database exists; true means accepted.
 */
#include "admin/restoredlg.h"

#include "admin/backupdlg.h"
#include "admin/rootapp.h"

bool RunRestore(CRootApp& app, QWidget* pParent)
{
    if (app.GetYearDatabase() == nullptr)
        return false;
    CBackupDlg dlg(CBackupDlg::ModeRestore, app, pParent);
    return dlg.exec() == QDialog::Accepted;
}

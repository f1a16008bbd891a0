/*
 * Runs the backup dialog in restore mode, but only when the year database exists, is open and is
 * not blocked; anything but acceptance gives false.
 */
#include "admin/widgets/restoredlg.h"

#include "admin/mdbbak.h"
#include "admin/rootapp.h"
#include "admin/widgets/backupdlg.h"
#include "platform/db/database.h"

bool RunRestore(CRootApp& app, QWidget* pParent)
{
    if (app.GetYearDatabase() == nullptr || !app.GetYearDatabase()->IsOpen() || IsYearFileBlocked())
        return false;
    CBackupDlg dlg(CBackupDlg::ModeRestore, app, pParent);
    return dlg.exec() == QDialog::Accepted;
}

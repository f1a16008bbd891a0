#pragma once

// The program as it stands after a login, for the tests of the ledger's
// windows: a year file made by the application (with the ledger's modules
// already added to it), the administrator holding exactly the rights given,
// logged in, the main window shown with the template box and the modules
// prepared. The framework's application must exist before the ledger's
// module is added, so that its templates join the framework's list.

#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "tests/common/testutil.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <vector>

namespace ledgertest {

// A 2024 year file made by the application, the administrator (101)
// holding exactly the rights given; fill adds rows to it.
inline void MakeLedgerYearFile(CShellApp& app, const std::string& path,
                               const std::vector<std::string>& rights,
                               const std::function<void(vo::db::Database&)>& fill = {})
{
    auto db = vo::db::Database::Create(path);
    app.CreateCoreTables(*db);
    app.InsertDefaultRows(*db, 2024);
    db->Execute("Delete From PWR Where OPNO='101'");
    for (const std::string& right : rights)
        db->Execute("Insert Into PWR(OPNO,PWR) Values('101',?)", vo::db::kFailOnError,
                    std::vector<vo::db::Value>{right});
    if (fill)
        fill(*db);
}

// The main window after the login; null when the login failed. fill adds
// rows to the new year file before the login.
inline CVoMainFrm* StartLedgerProgram(CShellApp& app, const vo::test::TempDir& dir, const std::string& path,
                                      const std::vector<std::string>& rights,
                                      const std::function<void(vo::db::Database&)>& fill = {},
                                      QSize size = QSize(1000, 700))
{
    MakeLedgerYearFile(app, path, rights, fill);
    app.SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
    if (!app.YearFile().Open(path, "101", false, "ykd") || !app.YearFile().LoadRights())
        return nullptr;
    CVoMainFrm* frame = CVoMainFrm::CreateMainFrame();
    if (!frame)
        return nullptr;
    frame->resize(size);
    frame->show();
    QCoreApplication::processEvents();
    app.PrepareModulesAfterLogin(*app.GetYearDatabase());
    return frame;
}

} // namespace ledgertest

/*
 * Runs the export and import of standard interface data from the user's side: choosing the folder,
 * asking, showing progress and reporting the outcome. Export() and Import() both need an open year
 * file and stop quietly when no folder is chosen; the engine calls do the work and fill a report
 * whose summary is shown. After an import that added operator 103, his password is asked for and
 * written to the new year file. The boolean results tell the menu code whether the command took
 * effect.
 */
#include "ledger/interface/widgets/stdinterfacecommands.h"

#include "admin/operators.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "ledger/interface/stdexport.h"
#include "ledger/interface/stdimport.h"
#include "ledger/interface/stdledger.h"
#include "ledger/interface/stdreport.h"
#include "ledger/interface/widgets/reviewerpassworddlg.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "shell/widgets/admincommands.h"
#include "ui/widgets/folderdlg.h"
#include "ui/widgets/waitpopup.h"

namespace msg = vo::fw::msg;

namespace {

int Show(const std::string& text, int flags)
{
    return vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

} // namespace

CStdInterfaceCommands::CStdInterfaceCommands(CRootApp& app, std::function<QWidget*()> parent)
    : m_app(app), m_parent(std::move(parent))
{
}

// Each handler captures the shared pointer by value, so the object lives as long as either handler
// does.
void CStdInterfaceCommands::Install(CAdminCommands& admin, std::shared_ptr<CStdInterfaceCommands> commands)
{
    admin.SetHandler(admincmd::ExportStd, [commands] { return commands->Export(); });
    admin.SetHandler(admincmd::ImportStd, [commands] { return commands->Import(); });
}

std::string CStdInterfaceCommands::ChooseFolder()
{
    CFolderDlg dlg(QString(), Parent());
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.GetPath().toStdString();
}

std::string CStdInterfaceCommands::AskReviewerPassword()
{
    CReviewerPasswordDlg dlg("103", "复核员", Parent());
    // The dialog refuses an empty password, so an empty result can only mean that it was
    // cancelled.
    return dlg.exec() == QDialog::Accepted ? dlg.Password() : std::string();
}

bool CStdInterfaceCommands::Export()
{
    vo::db::Database* db = m_app.GetYearDatabase();
    if (!db)
        return false;
    const std::string folder = ChooseFolder();
    if (folder.empty())
        return false;
    CStdReport report;
    bool written = false;
    try {
        // The popup lives only inside the try block, so it is gone before any of the messages
        // below appears, also when the export throws.
        CWaitPopup wait;
        written = ExportStdInterface(m_app, *db, folder, report);
    } catch (const std::exception& e) {
        Show("导出标准接口数据失败！\n" + std::string(e.what()), msg::Ok | msg::IconError);
        return false;
    }
    if (!written) {
        Show("导出标准接口数据未完成：\n" + report.ExportSummary(), msg::Ok | msg::IconError);
        return false;
    }
    Show("标准接口数据已导出到：\n" + folder, msg::Ok | msg::IconInformation);
    return true;
}

bool CStdInterfaceCommands::Import()
{
    if (!m_app.YearFile().IsOpen())
        return false;
    const std::string folder = ChooseFolder();
    if (folder.empty())
        return false;
    CStdImport import(m_app);
    std::string message;
    // Nothing is asked until the format has been read, because a folder that cannot be read ends
    // the command here with its message.
    if (!import.ReadFormat(folder, message)) {
        Show(message, msg::Ok | msg::IconError);
        return false;
    }
    if (Show(import.ConfirmationText(), msg::YesNo | msg::IconQuestion) != msg::IdYes)
        return false;
    bool done = false;
    try {
        // A year of vouchers takes seconds: the popup says how far it is.
        CWaitPopup wait;
        // The callback holds a reference to wait, which ends with this block, so no progress may
        // be reported after Run() returns.
        const auto show = [&wait](const std::string& text) { wait.SetText(QString::fromStdString(text)); };
        import.SetStatus(show);
        done = import.Run(message);
    } catch (const std::exception& e) {
        // done is still false here, so an exception takes the same path as a Run() that reports
        // failure.
        message = e.what();
    }
    if (!done) {
        Show("导入标准接口数据失败，当前年度数据文件未被改变。\n" + message, msg::Ok | msg::IconError);
        // Even a failed import returns true if it left the year file closed, since the operator
        // must then log in again.
        return import.YearFileClosed();
    }
    Show("标准接口数据导入完成。\n" + import.Report().ImportSummary(), msg::Ok | msg::IconInformation);

    if (zw::ReviewerWasAdded(import.Report())) {
        Show("导入的凭证由新增的操作员103（复核员）复核。\n他的口令须由管理员设置，设置之前他不能登录。",
             msg::Ok | msg::IconWarning);
        const std::string password = AskReviewerPassword();
        if (password.empty()) {
            Show("操作员103（复核员）未设置口令，不能登录。", msg::Ok | msg::IconWarning);
        } else {
            try {
                // The password goes into the file the import wrote, opened here by its path. A
                // failure is only shown: the import stands and the command still returns true.
                auto db = vo::db::Database::Open(import.TargetPath());
                SetOperatorPassword(*db, "103", password);
            } catch (const std::exception& e) {
                Show("操作员103的口令未能设置：" + std::string(e.what()), msg::Ok | msg::IconError);
            }
        }
    }
    return true;
}

/*
 * Connects the administration menu to its commands. The constructor registers each id with Handle
 * for running and IsEnabled for the menu state; IsEnabled asks whether somebody can serve the
 * command and IsAdminCommandAllowed whether the operator may use it now. Handle serves some
 * commands itself and passes the others to functions set through SetHandler. Work that closes or
 * replaces the year file or the log ends with the file open again or with a new login.
 */
#include "shell/widgets/admincommands.h"

#include "admin/compact.h"
#include "admin/logdatabase.h"
#include "admin/logentry.h"
#include "admin/mdbbak.h"
#include "admin/rootapp.h"
#include "admin/sqlconsole.h"
#include "admin/widgets/businessmonthdlg.h"
#include "admin/widgets/operatorsdlg.h"
#include "admin/widgets/yearenddlg.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "ui/widgets/calculatordlg.h"
#include "ui/widgets/waitpopup.h"

namespace {

// Codes of the log lines written after a successful compaction, for the year file and for the log.
constexpr int kCompactDataLogCode = 8;
constexpr int kCompactLogLogCode = 9;

// Commands whose body is here; the others wait for their handler.
constexpr int kOwnCommands[] = {admincmd::Operators,     admincmd::Password,    admincmd::YearEnd,
                                admincmd::BusinessMonth, admincmd::CompactData, admincmd::CompactLog,
                                admincmd::ViewLog,       admincmd::Calculator,  admincmd::FileNew,
                                admincmd::FileOpen,      admincmd::About};

// Takes the question as a pointer to member, so one loop serves both kinds of offer; false when
// there are no modules.
bool AnyModule(const CRootApp& app, bool (CVoDataType::*offers)() const)
{
    for (const auto& module : app.Modules()) {
        if (((*module).*offers)())
            return true;
    }
    return false;
}

void Show(const std::string& text, int flags = vo::fw::msg::Ok)
{
    vo::fw::ShowMessage(QString::fromStdString(text), flags);
}

} // namespace

bool IsAdminCommandAllowed(CRootApp& app, int id)
{
    // A failed restore leaves the year file unusable until the next login.
    const bool keptWhenBlocked = id == admincmd::ReLogin || id == admincmd::Calculator ||
                                 id == admincmd::FileNew || id == admincmd::FileOpen || id == admincmd::About;
    if (IsYearFileBlocked() && !keptWhenBlocked)
        return false;
    CYearFile& yearFile = app.YearFile();
    // Administrator means operator number 101 in an open year file, not the holder of a right.
    // With no file open, nobody is.
    const bool admin = yearFile.IsOpen() && yearFile.GetOperatorNo() == "101";
    const bool noDocument = !app.HasOpenDocumentWindow();
    switch (id) {
    // A new login may change the file under open documents, so they must be closed first.
    case admincmd::ReLogin:
        return noDocument;
    // Any operator may change a password once a file is open; OpenPassword passes on the current
    // operator's number.
    case admincmd::Password:
        return yearFile.IsOpen();
    case admincmd::Calculator:
    case admincmd::FileNew:
    case admincmd::FileOpen:
    case admincmd::About:
        return true;
    case admincmd::Operators:
    case admincmd::NewYearFile:
    case admincmd::YearFileInfo:
    case admincmd::YearEnd:
    case admincmd::BusinessMonth:
    case admincmd::ViewLog:
    case admincmd::Restore:
    case admincmd::ExportStd:
        return admin;
    // Compaction and the import close the file the open documents read.
    case admincmd::CompactData:
    case admincmd::CompactLog:
    case admincmd::ImportStd:
        return admin && noDocument;
    case admincmd::Backup:
        // Backup can be granted by right 0006 to operators other than the administrator, but still
        // needs all documents closed.
        return app.IsAdministratorOrHasRight("0006") && noDocument;
    case admincmd::SqlConsole:
        return CSqlConsole::IsEnabled(app);
    case admincmd::DataCheck:
        // Either right is enough to open the check.
        return app.HasRight("0003") || app.HasRight("0004");
    case admincmd::SpecialPrint:
        return app.HasRight("0005");
    default:
        // An id without a rule here stays disabled, so a new command needs its case above.
        return false;
    }
}

CAdminCommands::CAdminCommands(CRootApp& app) : m_app(app)
{
    for (const auto& [id, text] : MenuEntries()) {
        (void)text;
        // Id 0 marks a separator and has no command.
        if (id == 0)
            continue;
        // Structured bindings are captured through an initialiser, which
        // every compiler of the fuzz build accepts.
        AddCommand(id, [this, cmd = id] { Handle(cmd); });
        AddUpdate(id, [this, cmd = id](vo::fw::CommandState& state) { state.Enable(IsEnabled(cmd)); });
    }
    // These three are not in MenuEntries, so the loop above does not reach them.
    for (int id : {admincmd::FileNew, admincmd::FileOpen, admincmd::About}) {
        AddCommand(id, [this, id] { Handle(id); });
        AddUpdate(id, [this, id](vo::fw::CommandState& state) { state.Enable(IsEnabled(id)); });
    }
}

CAdminCommands::~CAdminCommands() = default;

const std::vector<std::pair<int, const char*>>& CAdminCommands::MenuEntries()
{
    // A separator's text is null; test the id before using the text, as MenuItems does. The part
    // after a tab is the key shown beside the entry.
    static const std::vector<std::pair<int, const char*>> entries = {
        {admincmd::ReLogin, "操作环境注册 ...\tAlt+1"},
        {0, nullptr},
        {admincmd::Operators, "操作员及操作权限 ..."},
        {admincmd::Password, "设置或更改口令"},
        {0, nullptr},
        {admincmd::NewYearFile, "建立新年度数据文件 ..."},
        {admincmd::YearFileInfo, "年度文件信息 ..."},
        {admincmd::YearEnd, "年末转账..."},
        {admincmd::BusinessMonth, "设置业务月 ..."},
        {0, nullptr},
        {admincmd::CompactData, "整理当前年度数据文件"},
        {admincmd::CompactLog, "整理当前年度日志文件"},
        {admincmd::ViewLog, "查看日志 ..."},
        {0, nullptr},
        {admincmd::Backup, "数据备份 ..."},
        {admincmd::Restore, "数据恢复 ..."},
        {admincmd::DataCheck, "数据关系检测..."},
        {admincmd::SpecialPrint, "特殊打印设置 ..."},
        {admincmd::SqlConsole, "SQL语言数据维护 ..."},
        {0, nullptr},
        {admincmd::ImportStd, "导入标准接口数据 ..."},
        {admincmd::ExportStd, "导出标准接口数据 ..."},
        {0, nullptr},
        {admincmd::Calculator, "计算器(D)...\tF12"},
    };
    return entries;
}

std::vector<vo::fw::MenuItem> CAdminCommands::MenuItems()
{
    std::vector<vo::fw::MenuItem> items;
    for (const auto& [id, text] : MenuEntries())
        items.push_back(id == 0 ? vo::fw::MenuItem::Separator()
                                : vo::fw::MenuItem::Command(id, QString::fromUtf8(text)));
    return items;
}

void CAdminCommands::SetHandler(int id, std::function<bool()> handler)
{
    // A second call for the same id replaces the first. Commands with a case in Handle do not look
    // here, and the login uses m_reLogin instead.
    m_external[id] = std::move(handler);
}

bool CAdminCommands::IsEnabled(int id) const
{
    const bool own =
        std::find(std::begin(kOwnCommands), std::end(kOwnCommands), id) != std::end(kOwnCommands);
    // Served means one of three things: the body is here, the login function is set, or a handler
    // was registered. A command nobody serves stays grey, whatever the operator's rights.
    bool handled = own || (id == admincmd::ReLogin ? static_cast<bool>(m_reLogin) : m_external.count(id) > 0);
    // New and Open hand the request to a module's templates, the log to the
    // module that has the log viewer; without one there is nothing to do.
    if (id == admincmd::FileNew || id == admincmd::FileOpen)
        handled = handled && AnyModule(m_app, &CVoDataType::OffersTemplates);
    if (id == admincmd::ViewLog)
        handled = handled && AnyModule(m_app, &CVoDataType::OffersLogDocument);
    // Both must hold. For example, Backup stays disabled for operator 101 until a handler is set,
    // and with one as long as a document is open.
    return handled && IsAdminCommandAllowed(m_app, id);
}

void CAdminCommands::Handle(int id)
{
    // The menu's rule again: a command may arrive by a key or a stale menu.
    if (!IsEnabled(id))
        return;
    switch (id) {
    case admincmd::ReLogin:
        ReLoginNow();
        return;
    case admincmd::Operators:
        OpenOperators();
        return;
    case admincmd::Password:
        OpenPassword();
        return;
    case admincmd::YearEnd:
        OpenYearEnd();
        return;
    case admincmd::BusinessMonth:
        OpenBusinessMonth();
        return;
    case admincmd::CompactData:
        CompactYearFile();
        return;
    case admincmd::CompactLog:
        CompactLogFile();
        return;
    case admincmd::ViewLog:
        m_app.OpenLogDocument();
        return;
    case admincmd::Calculator:
        OpenCalculator();
        return;
    case admincmd::FileNew:
    case admincmd::FileOpen:
        NewOrOpen(id == admincmd::FileOpen);
        return;
    case admincmd::About:
        OpenAbout();
        return;
    default:
        break;
    }
    // Only commands without a case above get here.
    const auto it = m_external.find(id);
    if (it == m_external.end() || !it->second)
        return;
    // The result matters for Restore and ImportStd alone: true starts a new login, while false
    // leaves the present one.
    const bool ok = it->second();
    // A restore or an import replaced the open file.
    if ((id == admincmd::Restore || id == admincmd::ImportStd) && ok)
        ReLoginNow();
}

void CAdminCommands::OpenOperators()
{
    // Without a year database nothing opens; the password and business month commands do the same.
    if (vo::db::Database* db = m_app.GetYearDatabase()) {
        COperatorRightsDlg dlg(*db);
        dlg.exec();
    }
}

void CAdminCommands::OpenPassword()
{
    if (vo::db::Database* db = m_app.GetYearDatabase()) {
        CPasswordDlg dlg(*db, m_app.YearFile().GetOperatorNo());
        dlg.exec();
    }
}

void CAdminCommands::OpenYearEnd()
{
    CYearEndDlg dlg(m_app);
    // Prepare decides whether the dialog can be shown at all; on false the command ends here.
    if (dlg.Prepare())
        dlg.exec();
}

void CAdminCommands::OpenBusinessMonth()
{
    if (vo::db::Database* db = m_app.GetYearDatabase()) {
        CBusinessMonthDlg dlg(*db, m_app.YearFile().GetYear());
        dlg.exec();
    }
}

void CAdminCommands::OpenCalculator()
{
    CCalculatorDlg dlg(false, QString());
    dlg.exec();
}

void CAdminCommands::OpenAbout()
{
    vo::fw::ShowMessage(QString::fromStdString(m_app.m_sProductTitle + "\n" + m_app.m_sEdition),
                        vo::fw::msg::Ok | vo::fw::msg::IconInformation);
}

void CAdminCommands::NewOrOpen(bool open)
{
    // With the template box hidden, the first New or Open only brings it up. The user picks there
    // and gives the command again, which then goes to the active module.
    if (!m_app.IsTemplateBoxVisible()) {
        m_app.ShowTemplateBox(true);
        return;
    }
    // With no active module the command does nothing.
    if (CVoDataType* module = m_app.GetActiveModuleType()) {
        if (open)
            module->OpenDocument();
        else
            module->NewDocument();
    }
}

void CAdminCommands::ReLoginNow()
{
    // The function may not be set, and the callers that come here after a failure do not check;
    // the call then has no effect.
    if (m_reLogin)
        m_reLogin();
}

// Opens the year file again for the same operator. False means the user has been told and a new
// login started, so the caller must stop without further messages.
bool CAdminCommands::ReopenYearFile(const std::string& path, const std::string& opNo, const std::string& ext)
{
    bool reopened = false;
    try {
        reopened = m_app.YearFile().Open(path, opNo, false, ext);
        if (reopened)
            m_app.YearFile().LoadRights(); // false only for an operator without rights
    } catch (const std::exception&) {
        // An error in LoadRights arrives after reopened was set to true; it is reset, since a file
        // without loaded rights counts as not open.
        reopened = false;
    }
    if (reopened)
        return true;
    Show("打开当前年度文件 “" + path + "” 失败！", vo::fw::msg::Ok | vo::fw::msg::IconError);
    ReLoginNow();
    return false;
}

void CAdminCommands::CompactYearFile()
{
    CYearFile& yearFile = m_app.YearFile();
    if (!yearFile.IsOpen())
        return;
    // Copied before Close, because the open file is what supplies them and ReopenYearFile needs
    // all three.
    const std::string path = yearFile.GetFilePath();
    const std::string opNo = yearFile.GetOperatorNo();
    const std::string ext = yearFile.GetExtension();
    CompactResult result;
    {
        // The inner block ends the wait popup before any message is shown. The file must be closed
        // while it is compacted.
        CWaitPopup wait;
        yearFile.Close();
        result = CompactDatabaseFile(path);
    }
    // Comes before the look at the result: a failed compaction must also give the user the file
    // back.
    if (!ReopenYearFile(path, opNo, ext))
        return;
    if (!result.ok) {
        Show(result.message);
        return;
    }
    // Logged only after success and with the year file open again.
    CLogEntry(kCompactDataLogCode, std::string());
    Show(CompactReportText("年度", path, result));
}

void CAdminCommands::CompactLogFile()
{
    CLogDatabase* log = CLogDatabase::Current();
    // With no log, or with logging switched off, the command stops before touching a file.
    if (!log || !log->IsSwitchOn()) {
        Show("日志开关未打开！", vo::fw::msg::Ok | vo::fw::msg::IconError);
        return;
    }
    // Taken while the log is open; it is still needed for the compaction and the messages after
    // the close.
    const std::string path = log->GetLogPath();
    CompactResult result;
    {
        CWaitPopup wait;
        log->CloseLogDatabase();
        // Every program working in the year file writes its lines here.
        result = CompactDatabaseFile(path, m_app.YearFile().GetFilePath());
    }
    // Opened again whether or not the compaction succeeded, so logging goes on after a failure. If
    // even that fails, only a new login remains.
    if (!log->OpenLogDatabase()) {
        Show("打开当前日志文件 “" + path + "” 失败！", vo::fw::msg::Ok | vo::fw::msg::IconError);
        ReLoginNow();
        return;
    }
    if (!result.ok) {
        Show(result.message);
        return;
    }
    // Must follow the reopening, as the line goes into the log that was closed for the compaction.
    CLogEntry(kCompactLogLogCode, std::string());
    Show(CompactReportText("日志", path, result));
}

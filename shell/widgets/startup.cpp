/*
 * Takes the program from its command line to a logged-in main window and closes it down again.
 * CAppRun::Start opens the settings database, lets the host build modules and frame, and repeats
 * the login until it succeeds or is given up; AfterLogin and Shutdown open and close the work
 * period in the log. CAppRun also registers its log as the current one and answers that log's
 * questions about operator, folder and year. CAppCommands connects the dialogs to the
 * administration commands and passes commands on to both command sets.
 */
#include "shell/widgets/startup.h"

#include "admin/mdbbak.h"
#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "admin/widgets/backupdlg.h"
#include "admin/widgets/datacheckdlg.h"
#include "admin/widgets/newyeardlg.h"
#include "admin/widgets/restoredlg.h"
#include "admin/widgets/sqlconsoledlg.h"
#include "admin/widgets/yearfileinfodlg.h"
#include "admin/yearfile.h"
#include "foundation/registrykey.h"
#include "platform/db/database.h"
#include "platform/fw/errorguard.h"
#include "platform/fw/widgets/mainframe.h"
#include "platform/text/number.h"
#include "sheet/views/widgets/printitemsdlg.h"

#include <QtGlobal>

#include <algorithm>
#include <cctype>

namespace {

// Read before the product strings are set, so the key names no edition.
constexpr const char* kRecentFileKey = "Software\\VoFiles\\Vorn\\Recent File List";

} // namespace

// The first argument that is not a flag becomes the file, and later ones are ignored. It turns New
// into Open but leaves a kind set by a flag: "-pt a b" gives PrintTo with file "a". A flag after
// the file still wins, so "a -p" gives Print. Unknown flags are skipped.
StartupRequest ParseStartupArguments(const std::vector<std::string>& args)
{
    StartupRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A single "-" is too short to be a flag and is taken as a file name.
        if (arg.size() > 1 && arg[0] == '-') {
            std::string flag = arg.substr(arg[1] == '-' ? 2 : 1);
            std::transform(flag.begin(), flag.end(), flag.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (flag == "p" || flag == "print")
                request.kind = StartupRequest::Print;
            else if (flag == "pt")
                request.kind = StartupRequest::PrintTo;
            else if (flag == "dde")
                request.kind = StartupRequest::Dde;
            continue;
        }
        if (request.file.empty()) {
            request.file = arg;
            if (request.kind == StartupRequest::New)
                request.kind = StartupRequest::Open;
        }
    }
    return request;
}

namespace {

// Null while no application object exists; the functions below then report failure or zero
// margins, or do nothing.
vo::fw::PrinterSetup* AppPrinter()
{
    vo::fw::Application* fw = vo::fw::Application::Instance();
    return fw ? &fw->Printer() : nullptr;
}

} // namespace

bool PreparePrinter(int width, int length, int& resolutionX, int& resolutionY)
{
    // Cleared first, so the caller has defined values even when there is no printer object.
    resolutionX = resolutionY = 0;
    vo::fw::PrinterSetup* printer = AppPrinter();
    return printer && printer->Prepare(width, length, &resolutionX, &resolutionY);
}

int PrinterMarginX()
{
    const vo::fw::PrinterSetup* printer = AppPrinter();
    return printer ? printer->MarginX() : 0;
}

int PrinterMarginY()
{
    const vo::fw::PrinterSetup* printer = AppPrinter();
    return printer ? printer->MarginY() : 0;
}

void SetPrintOrientation(bool landscape)
{
    if (vo::fw::PrinterSetup* printer = AppPrinter())
        printer->SetLandscape(landscape);
}

CAppRun::CAppRun(CRootApp& app, IStartupHost& host) : m_app(app), m_host(host), m_log(*this)
{
    CLogDatabase::SetCurrent(&m_log);
}

CAppRun::~CAppRun()
{
    // Cleared only if this log is still the current one, so a log registered later by someone else
    // stays in place.
    if (CLogDatabase::Current() == &m_log)
        CLogDatabase::SetCurrent(nullptr);
}

// The application takes ownership of the opened database, so the following reads fetch it from
// there, db being empty after the move. On failure the places, the log switch and the
// application's database stay as they were.
bool CAppRun::OpenSettingsDatabase(const std::string& path)
{
    std::unique_ptr<vo::db::Database> db = OpenSettingsFile(path);
    if (!db)
        return false;
    m_app.SetSettingsDatabase(std::move(db));
    m_places.Load(m_app.GetSettingsDatabase());
    m_log.SetSwitch(ReadLogSwitch(m_app.GetSettingsDatabase()));
    return true;
}

int CAppRun::StoredModuleTab(int tabCount) const
{
    CParamRow row;
    if (CParamTable().ReadRow(1201, -2, row, m_app.GetSettingsDatabase()) != 1)
        return 0;
    // Compared as long long before narrowing, so a huge stored number cannot wrap into a valid
    // tab. With 5 tabs, 4 is accepted, while 5 and -1 both give 0.
    const long long tab = vo::text::LeadingLong(row.CsVal);
    return tab < 0 || tab >= tabCount ? 0 : static_cast<int>(tab);
}

CAppRun::Result CAppRun::Start(const std::vector<std::string>& args, const std::string& settingsPath)
{
    LoadRecentFiles();
    m_host.ShowSplash();
    if (!OpenSettingsDatabase(settingsPath)) {
        qCritical("cannot open or create the settings database %s", settingsPath.c_str());
        m_host.HideSplash();
        return Result::NoSettings;
    }
    m_host.SetProductStrings();
    m_host.CreateModules();
    if (!m_host.CreateMainFrame()) {
        m_host.HideSplash();
        return Result::NoFrame;
    }
    const StartupRequest request = ParseStartupArguments(args);
    // Print and DDE requests end here, when the frame has been created but not yet shown.
    if (request.kind != StartupRequest::New && request.kind != StartupRequest::Open) {
        m_host.HideSplash();
        return Result::RefusedRequest;
    }
    m_host.ShowMainFrame();
    m_host.HideSplash();
    // A year file whose login fails with an error (a damaged file, a
    // failing disk) does not lock the user out: the error is shown and the
    // login dialog comes again, whatever file was remembered.
    std::string path = request.file;
    // Only an exception repeats the loop. A false answer from OpenDataFile means no login and ends
    // the start.
    for (;;) {
        std::string failure;
        try {
            if (!m_host.OpenDataFile(path))
                return Result::NoLogin;
            break;
        } catch (const std::exception& e) {
            failure = vo::fw::FailureText(e);
        }
        // The failed attempt may have left the year file open, so it is closed before the next
        // one. Clearing the path below keeps the same file from being tried again.
        m_app.YearFile().Close();
        m_host.ShowError(failure);
        path.clear();
    }
    const int tab = StoredModuleTab(m_host.ModuleTabCount());
    m_host.SelectModuleTab(0);
    if (tab != 0)
        m_host.SelectModuleTab(tab);
    return Result::Running;
}

// The log starts first, then the block on the year file is lifted before the modules prepare
// themselves on its database. The frame is updated last, when the modules are ready.
void CAppRun::AfterLogin(const std::string& previousLabel)
{
    m_log.StartWork(previousLabel);
    SetYearFileBlocked(false);
    if (vo::db::Database* db = m_app.GetYearDatabase())
        m_app.PrepareModulesAfterLogin(*db);
    m_host.UpdateFrameAfterLogin();
}

void CAppRun::Shutdown()
{
    m_places.Save(m_app.GetSettingsDatabase());
    // Ends the work period while the year file is still open, because LogOperatorLabel and
    // LogYearFolder take their answers from it.
    m_log.EndWork("");
    m_app.YearFile().Close();
    SaveRecentFiles();
}

void CAppRun::LoadRecentFiles()
{
    m_recent.clear();
    // The registry values count from File1, and empty ones are skipped, so gaps close up in the
    // list.
    for (int i = 1; i <= kRecentFiles; ++i) {
        std::string file = ReadRegistryString(kRecentFileKey, "File" + std::to_string(i));
        if (!file.empty())
            m_recent.push_back(std::move(file));
    }
}

void CAppRun::SaveRecentFiles() const
{
    for (int i = 1; i <= kRecentFiles; ++i) {
        const std::size_t at = static_cast<std::size_t>(i - 1);
        // Slots beyond the list are overwritten with empty text. With two files, File3 and later
        // are emptied; otherwise names from an earlier, longer list would return at the next load.
        WriteRegistryString(kRecentFileKey, "File" + std::to_string(i),
                            at < m_recent.size() ? m_recent[at] : std::string());
    }
}

std::string CAppRun::LogOperatorLabel() const
{
    const CYearFile& file = m_app.YearFile();
    return CLogEntry::OperatorLabel(file.GetOperatorName(), file.GetOperatorNo());
}

std::string CAppRun::LogYearFolder() const
{
    return m_app.YearFile().IsOpen() ? m_app.YearFile().GetFolder() : std::string();
}

int CAppRun::LogYear() const
{
    return m_app.YearFile().GetYear();
}

std::string CAppRun::LogExtension() const
{
    return m_app.m_sDataExt;
}

// Module 0 stands for the application itself. A number without a module type gives an empty list.
LogOperationList CAppRun::LogOperationNames(int module) const
{
    std::vector<int> indexes;
    CStrArray names;
    if (module == 0) {
        m_app.GetOperationNames(indexes, names);
    } else if (CVoDataType* type = m_app.FindModuleType(module)) {
        type->GetLogOperationNames(indexes, names);
    }
    LogOperationList list;
    // Stops at the shorter of the two arrays: 3 indexes with 2 names give 2 pairs.
    for (std::size_t i = 0; i < indexes.size() && i < names.size(); ++i)
        list.emplace_back(indexes[i], names[i]);
    return list;
}

void CAppRun::ShowLogError(const std::string& text)
{
    m_host.ShowError(text);
}

CAppCommands::CAppCommands(CRootApp& app) : m_admin(app), m_setup(app)
{
    // Turns a plain dialog function into a handler that always answers true. MainWindow() is
    // called when the command runs, not here, so the dialog gets the window of that moment as its
    // parent.
    auto run = [this, &app](void (*dialog)(CRootApp&, QWidget*)) {
        return [this, &app, dialog] {
            dialog(app, MainWindow());
            return true;
        };
    };
    m_admin.SetHandler(admincmd::Backup, run(&RunBackup));
    m_admin.SetHandler(admincmd::DataCheck, run(&RunDataCheck));
    m_admin.SetHandler(admincmd::SqlConsole, run(&RunSqlConsole));
    // Passes on RunRestore's own answer, because for this command true leads to a new login.
    m_admin.SetHandler(admincmd::Restore, [this, &app] { return RunRestore(app, MainWindow()); });
    m_admin.SetHandler(admincmd::SpecialPrint, [this, &app] {
        if (vo::db::Database* db = app.GetYearDatabase()) {
            CSpecialPrintDlg dlg(*db, MainWindow());
            dlg.exec();
        }
        return true;
    });
    m_admin.SetHandler(admincmd::NewYearFile, [this, &app] {
        CNewYearFileDlg dlg(app, MainWindow());
        dlg.exec();
        return true;
    });
    m_admin.SetHandler(admincmd::YearFileInfo, [this, &app] {
        {
            // The inner block destroys the dialog before the title is refreshed.
            CYearFileInfoDlg dlg(app, MainWindow());
            dlg.exec();
        }
        // However the dialog ended, the unit's name may have changed.
        if (vo::fw::MainFrame* frame = MainWindow())
            frame->OnUpdateFrameTitle();
        return true;
    });
}

CAppCommands::~CAppCommands() = default;

// The framework's own commands come first, then administration, then set-up; the first to answer
// true ends the search. RunCommand keeps the same order, so the part that sets a command's state
// is also the first in line to run it.
bool CAppCommands::UpdateCommand(vo::fw::CommandState& state)
{
    if (Application::UpdateCommand(state))
        return true;
    return m_admin.UpdateCommand(state) || m_setup.UpdateCommand(state);
}

bool CAppCommands::RunCommand(int id)
{
    if (Application::RunCommand(id))
        return true;
    return m_admin.RunCommand(id) || m_setup.RunCommand(id);
}

bool CAppCommands::HasCommand(int id) const
{
    return Application::HasCommand(id) || m_admin.HasCommand(id) || m_setup.HasCommand(id);
}

#include "app/mainapp.h"

#include "admin/login.h"
#include "admin/logindlg.h"
#include "admin/yearfile.h"
#include "platform/fw/mainframe.h"
#include "ui/posdialog.h"
#include "ui/splash.h"
#include "ui/uienv.h"

#include <QCoreApplication>
#include <QString>

CMainApp::CMainApp() : m_run(*this, *this), m_rects(m_run.Places())
{
    SetDialogRectStore(&m_rects);
}

CMainApp::~CMainApp()
{
    if (GetDialogRectStore() == &m_rects)
        SetDialogRectStore(nullptr);
    vo::ui::SetVoMainWindow(nullptr);
}

bool CMainApp::Start(const std::vector<std::string>& args, int& exitCode)
{
    const CAppRun::Result result = m_run.Start(args, SettingsDatabasePath());
    // A refused request or a login given up is the user's choice, not a failure.
    exitCode = result == CAppRun::Result::NoSettings || result == CAppRun::Result::NoFrame ? 1 : 0;
    return result == CAppRun::Result::Running;
}

void CMainApp::Shutdown()
{
    m_run.Shutdown();
}

void CMainApp::SetProductStrings()
{
    m_sEdition = "标准版";
    m_sDataExt = "ykd";
    m_sDataTypeText = "岚衡财务数据文件";
    m_sInternalName = "Vorn";
    m_sProductTitle = "岚衡财务软件";
    m_fw.SetTitle(QString::fromStdString(m_sProductTitle));
}

void CMainApp::CreateModules()
{
    // The modules are added here as they come, in this order, which is the
    // order of the template-box tabs and of every broadcast: the ledger with
    // its project and unit sub-ledgers (1), the cash and bank journals (2),
    // the reports (3), the payroll (6).
}

void CMainApp::ShowSplash()
{
    m_splash = std::make_unique<CSplashDlg>();
    m_splash->show();
    QCoreApplication::processEvents();
}

void CMainApp::HideSplash()
{
    m_splash.reset();
}

bool CMainApp::CreateMainFrame()
{
    auto frame = std::make_unique<vo::fw::MainFrame>(128);
    frame->setWindowTitle(QString::fromStdString(m_sProductTitle));
    vo::ui::SetVoMainWindow(frame.get());
    m_fw.SetMainWindow(std::move(frame));
    return m_fw.MainWindow() != nullptr;
}

void CMainApp::ShowMainFrame()
{
    m_fw.MainWindow()->showMaximized();
}

bool CMainApp::OpenDataFile(const std::string& path)
{
    CLoginDialogs dialogs(
        *this, [this](const std::string& previous) { AfterLogin(previous); }, m_fw.MainWindow());
    return CLogin(*this, dialogs).OpenDataFile(path);
}

void CMainApp::AfterLogin(const std::string& previousLabel)
{
    m_run.Log().StartWork(previousLabel);
    if (vo::fw::MainFrame* frame = m_fw.MainWindow())
        frame->OnUpdateFrameTitle();
    if (vo::db::Database* db = GetYearDatabase())
        PrepareModulesAfterLogin(*db);
}

int CMainApp::ModuleTabCount() const
{
    return static_cast<int>(Modules().size());
}

void CMainApp::SelectModuleTab(int /*tab*/)
{
    // The template box selects the module's tab, list and settings menu.
}

void CMainApp::ShowError(const std::string& text)
{
    vo::ui::VoMessageBox(m_fw.MainWindow(), QString::fromStdString(text), vo::ui::MsgIcon::Error);
}

bool CMainApp::HasOpenDocumentWindow() const
{
    return m_fw.HasOpenDocumentWindow();
}

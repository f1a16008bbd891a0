#include "app/mainapp.h"

#include "admin/login.h"
#include "admin/widgets/logindlg.h"
#include "admin/yearfile.h"
#include "assets/widgets/astcardwindow.h"
#include "cash/widgets/interestwindows.h"
#include "cash/widgets/xmdatatype.h"
#include "generator/sourcerefs.h"
#include "generator/widgets/gensetupdlgs.h"
#include "generator/widgets/inventorypickers.h"
#include "generator/widgets/pzmakermyview.h"
#include "ledger/interface/widgets/stdinterfacecommands.h"
#include "payroll/widgets/gzdatatype.h"
#include "reports/data/reportreaders.h"
#include "reports/widgets/bbdatatype.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "subledger/widgets/yktype.h"
#include "ui/widgets/listprint.h"
#include "ui/widgets/posdialog.h"
#include "ui/widgets/splash.h"
#include "ui/widgets/uienv.h"

#include <QCoreApplication>
#include <QString>

CMainApp::CMainApp() : m_fw(*this), m_run(*this, *this), m_rects(m_run.Places())
{
    SetDialogRectStore(&m_rects);
    InstallListPrinting();
    // Formulas read other reports through these from the first calculation on.
    InstallReportReaders();
    // Saving, renumbering and deleting a generated voucher keep its sources in step.
    InstallGeneratorSourceRefs();
    InstallGeneratorCommand();
    m_fw.SetReLogin([this] { OpenDataFile(std::string()); });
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
    m_sShortName = "岚衡财务";
    m_fw.SetTitle(QString::fromStdString(m_sProductTitle));
}

void CMainApp::CreateModules()
{
    // The modules are added here as they come, in this order, which is the
    // order of the template-box tabs and of every broadcast: the ledger with
    // its project and unit sub-ledgers (1), the cash and bank journals (2),
    // the reports (3), the payroll (6).
    // Templates of the layers above the ledger take their places in the
    // ledger's list: the ledger's interest table (108), the generator's balance
    // comparison (110) and the asset cards
    // (111), whose depreciation also joins the ledger's settings menu.
    CYkType::SetTemplateMaker(108, &MakeLedgerInterestTemplate);
    CYkType::SetTemplateMaker(CPzMakerMyDoc::kTemplate, &MakeBalanceCompareTemplate);
    InstallAssetCards(m_fw.Setup());
    AddModule(std::make_unique<CYkType>());
    CYkType::InstallSetupDialogs(m_fw.Setup());
    InstallGeneratorSetup(m_fw.Setup());
    AddModule(std::make_unique<CXmDataType>());
    AddModule(std::make_unique<CBbDataType>());
    CStdInterfaceCommands::Install(m_fw.Admin(), std::make_shared<CStdInterfaceCommands>(*this, [this] {
                                       return static_cast<QWidget*>(m_fw.MainWindow());
                                   }));
    // Payroll comes last.
    AddModule(std::make_unique<CGzDataType>());
    CGzDataType::InstallSetupDialogs(m_fw.Setup());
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
    return CVoMainFrm::CreateMainFrame() != nullptr;
}

void CMainApp::ShowMainFrame()
{
    GetVoMainFrm()->showMaximized();
}

bool CMainApp::OpenDataFile(const std::string& path)
{
    CLoginDialogs dialogs(
        *this, [this](const std::string& previous) { m_run.AfterLogin(previous); }, m_fw.MainWindow());
    return CLogin(*this, dialogs).OpenDataFile(path);
}

void CMainApp::UpdateFrameAfterLogin()
{
    CVoMainFrm* frame = GetVoMainFrm();
    if (!frame)
        return;
    frame->RestoreFrameState();
    frame->OnUpdateFrameTitle();
    ShowTemplateBox(true);
}

int CMainApp::ModuleTabCount() const
{
    const CVoMainFrm* frame = GetVoMainFrm();
    return frame && frame->TemplateBox() ? frame->TemplateBox()->GetTabCount() : 0;
}

void CMainApp::SelectModuleTab(int tab)
{
    if (CVoMainFrm* frame = GetVoMainFrm(); frame && frame->TemplateBox())
        frame->TemplateBox()->SelectModule(tab);
}

void CMainApp::ShowError(const std::string& text)
{
    vo::ui::VoMessageBox(m_fw.MainWindow(), QString::fromStdString(text), vo::ui::MsgIcon::Error);
}

/*
 * Checks that the application object, its command router and its main window are wired together,
 * working on a real year file in a temporary folder. The fixture creates that file and builds the
 * router over the application; a test then logs in, which opens the file and loads the operator's
 * rights, before it asks about commands. Commands are checked by querying their enabled state, and
 * several are also executed. Resources and the year-file block are reached through global
 * functions, so they are state shared beyond one fixture object. Two small modules at the end let
 * a test see commands become available as modules are added.
 */
#include "admin/mdbbak.h"
#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/menus.h"
#include "sheet/views/widgets/printitemsdlg.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The program's application with its command routing and main window over
// a first-year file holding two extra rights for the administrator.
class WiringTest : public ::testing::Test {
protected:
    // The order matters: the environment is redirected first, then the file is created and filled,
    // and the router comes last because it is built on the application, whose edition and settings
    // are set by then.
    void SetUp() override
    {
        // The old value is kept for TearDown. From the next line on, code that finds the user's
        // configuration folder through this variable lands under dir instead of the real one.
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.file("xdg").c_str());
        yearPath = dir.file("2009.ykd");
        {
            // The inner scope drops this handle before Login opens the same file by its path.
            auto db = vo::db::Database::Create(yearPath);
            app.CreateCoreTables(*db);
            app.InsertDefaultRows(*db, 2009);
            db->Execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0003')", vo::db::kFailOnError);
            db->Execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0005')", vo::db::kFailOnError);
        }
        app.m_sEdition = "标准版";
        app.SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        fw = std::make_unique<CAppCommands>(app);
        // Re-login is replaced by a counter, so executing that command in a test neither asks for
        // an operator nor reopens the file.
        fw->SetReLogin([this] { ++reLogins; });
        // The block is not a member of the fixture, so it is cleared here and again in TearDown;
        // otherwise one test's block could shut the commands of the next.
        SetYearFileBlocked(false);
    }
    void TearDown() override
    {
        SetYearFileBlocked(false);
        // The router goes before the application it was built on.
        fw.reset();
        // An unset variable and an empty one both read as empty here, and both end up unset.
        if (oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // Rights are loaded only after a successful open. Calling it again with another number while
    // the file is open is how a test changes operator.
    bool Login(const std::string& opNo = "101")
    {
        if (!app.YearFile().Open(yearPath, opNo, false, "ykd"))
            return false;
        app.YearFile().LoadRights();
        return true;
    }
    // Asks the router the way a menu or button update would: a fresh state goes through
    // QueryCommand and nothing is executed.
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the
    // application that has a file open in it.
    vo::test::TempDir dir;
    QByteArray oldConfig;
    std::string yearPath;
    CShellApp app;
    std::unique_ptr<CAppCommands> fw;
    int reLogins = 0;
};

// Walks the menu depth first and keeps its order. Items of other kinds add no id of their own but
// are still descended into: a popup holding 5 and 6, followed by command 7, gives 5, 6, 7.
// Duplicates stay, and an empty menu gives an empty list.
std::vector<int> CommandsOf(const std::vector<vo::fw::MenuItem>& items)
{
    std::vector<int> ids;
    for (const vo::fw::MenuItem& item : items) {
        if (item.kind == vo::fw::MenuItem::Kind::Command)
            ids.push_back(item.id);
        const std::vector<int> inner = CommandsOf(item.items);
        ids.insert(ids.end(), inner.begin(), inner.end());
    }
    return ids;
}

TEST_F(WiringTest, ClosingTheYearFileLeavesItClosedUntilTheNextOpen)
{
    ASSERT_TRUE(Login());
    ASSERT_TRUE(app.YearFile().IsOpen());
    app.YearFile().Close();
    EXPECT_FALSE(app.YearFile().IsOpen());
    EXPECT_EQ(app.GetYearDatabase(), nullptr);
    ASSERT_TRUE(Login());
    EXPECT_TRUE(app.YearFile().IsOpen());
}

TEST_F(WiringTest, AdministrationCommandsOfTheMainMenuReachTheirHandlers)
{
    ASSERT_TRUE(Login());
    // The menu lookup below needs the resources installed first; no main window is created in this
    // test to do it.
    CVoMainFrm::InstallResources();
    const vo::fw::MenuDescription* menu = vo::fw::ResourceTable::Instance().Menu(128);
    ASSERT_NE(menu, nullptr);
    const std::vector<int> ids = CommandsOf(*menu);
    // The operation-log viewer (no module here has its template) and the
    // standard-interface import and export (the ledger module's to wire).
    const std::vector<int> unbuilt = {admincmd::ViewLog, admincmd::ImportStd, admincmd::ExportStd};
    for (const auto& [id, text] : CAdminCommands::MenuEntries()) {
        if (id == 0)
            continue;
        SCOPED_TRACE(text);
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end());
        // True when the id is not in the exception list. Comparing for equality works both ways: a
        // listed command that becomes enabled fails the test just as an unlisted one that is
        // disabled.
        const bool built = std::find(unbuilt.begin(), unbuilt.end(), id) == unbuilt.end();
        EXPECT_EQ(Enabled(id), built);
    }
    // Another operator: the administrator's commands shut, backup and SQL by his rights.
    ASSERT_TRUE(Login("102"));
    for (int id : {admincmd::Restore, admincmd::NewYearFile, admincmd::Operators, admincmd::YearEnd})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {admincmd::ReLogin, admincmd::Backup, admincmd::SqlConsole})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(WiringTest, SpecialPrintSettingsOpenDialog819OnTheYearFile)
{
    ASSERT_TRUE(Login());
    // Both start values are ones the expectations reject, so a dialog that never appears, or one
    // of another class, fails the test. For the items, -1 stays distinct from the 0 of an empty
    // box.
    unsigned shown = 0;
    int items = -1;
    // Queued before the command runs, because ExecuteCommand does not return while the modal
    // dialog is up. The timer fires inside the dialog's own event loop, reads it and closes
    // whatever modal window is active, so the test cannot hang on it.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<CSpecialPrintDlg*>(modal)) {
            shown = dialog->GetTemplateNumber();
            items = dialog->ItemBox()->count();
        }
        if (modal)
            modal->close();
    });
    EXPECT_TRUE(fw->ExecuteCommand(admincmd::SpecialPrint));
    EXPECT_EQ(shown, 819u);
    // No module of the program offers print items yet.
    EXPECT_EQ(items, 0);
}

TEST_F(WiringTest, BlockedYearFileShutsAdministrationUntilTheNextLogin)
{
    ASSERT_TRUE(Login());
    SetYearFileBlocked(true);
    for (int id : {admincmd::Backup, admincmd::Restore, admincmd::DataCheck, admincmd::SqlConsole,
                   admincmd::Operators, admincmd::NewYearFile}) {
        EXPECT_FALSE(Enabled(id)) << id;
        // A disabled state alone would not stop a direct call, so execution must be refused as
        // well.
        EXPECT_FALSE(fw->ExecuteCommand(id)) << id;
    }
    EXPECT_TRUE(Enabled(admincmd::Calculator));
    // Re-login stays available under the block, being the way out of it. Here it merely raises the
    // counter, so the block still stands until AfterLogin runs below.
    ASSERT_TRUE(fw->ExecuteCommand(admincmd::ReLogin));
    EXPECT_EQ(reLogins, 1);

    // The steps after a login lift the block.
    struct Host : IStartupHost {
        // The host does nothing but report success and count frame updates, leaving the effects of
        // AfterLogin itself to be observed.
        int frameUpdates = 0;
        void SetProductStrings() override {}
        void CreateModules() override {}
        bool CreateMainFrame() override { return true; }
        void ShowMainFrame() override {}
        bool OpenDataFile(const std::string&) override { return true; }
        int ModuleTabCount() const override { return 0; }
        void SelectModuleTab(int) override {}
        void ShowError(const std::string&) override {}
        void UpdateFrameAfterLogin() override { ++frameUpdates; }
    } host;
    CAppRun run(app, host);
    run.AfterLogin(std::string());
    EXPECT_FALSE(IsYearFileBlocked());
    EXPECT_EQ(host.frameUpdates, 1);
    // Backup is back without another call to Login, since the year file stayed open throughout.
    EXPECT_TRUE(Enabled(admincmd::Backup));
}

TEST_F(WiringTest, MainWindowAfterLoginShowsTheMenuTheYearFileAndTheOperator)
{
    ASSERT_TRUE(Login());
    CVoMainFrm* frame = CVoMainFrm::CreateMainFrame();
    ASSERT_NE(frame, nullptr);
    // The test never hands the window to the router; creating the frame must have done so.
    EXPECT_EQ(fw->MainWindow(), frame);
    frame->resize(1000, 700);
    frame->show();
    frame->RestoreFrameState();
    frame->OnUpdateFrameTitle();
    app.ShowTemplateBox(true);
    QApplication::processEvents();

    QStringList popups;
    for (QAction* action : frame->menuBar()->actions())
        popups << action->text();
    // The list comparison fixes the order of the popups as well as their texts, mnemonics
    // included.
    EXPECT_EQ(popups, (QStringList{"文件(&F)", "系统管理(&Y)", "查看(&V)", "帮助(&H)"}));
    EXPECT_TRUE(frame->windowTitle().contains(QString::fromStdString(yearPath)));
    EXPECT_EQ(frame->OperatorPaneText(), QStringLiteral("操作：101,管理员"));
    EXPECT_TRUE(app.IsTemplateBoxVisible());
    EXPECT_FALSE(app.HasOpenDocumentWindow());
    app.ShowTemplateBox(false);
    EXPECT_FALSE(app.IsTemplateBoxVisible());
    app.ShowTemplateBox(true);

    // The main-menu keys reach the administration commands.
    const auto* keys = vo::fw::ResourceTable::Instance().Accelerators(128);
    ASSERT_NE(keys, nullptr);
    const auto relogin = std::find_if(keys->begin(), keys->end(),
                                      [](const vo::fw::Accelerator& a) { return a.id == admincmd::ReLogin; });
    // Must stop the test here, as the next line dereferences the iterator.
    ASSERT_NE(relogin, keys->end());
    EXPECT_EQ(relogin->key, QKeySequence(Qt::ALT | Qt::Key_1));

    // A picture is saved only when this variable names a folder, which must already exist because
    // saving does not create it.
    const QByteArray shots = qgetenv("VORN_SHOT_DIR");
    if (!shots.isEmpty()) {
        const QString shot = QString::fromLocal8Bit(shots) + QStringLiteral("/vorn_mainframe.png");
        EXPECT_TRUE(frame->grab().save(shot));
    }
    frame->close();
    // The router lets go of the window before the remaining events are processed, so it holds no
    // pointer to a closed frame.
    fw->SetMainWindow(nullptr);
    QApplication::processEvents();
}

// A module with one document template, as the ledger will have.
class TemplateModule : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = 1;
        m_sTabLabel = "总账";
        // The factories are empty: the template is there to be offered, not to create a document.
        Register(std::make_unique<vo::fw::DocTemplate>(309, vo::fw::DocTemplate::DocumentFactory(),
                                                       vo::fw::DocTemplate::FrameFactory(),
                                                       vo::fw::DocTemplate::ViewFactory()));
    }
    void NewDocument() override { ++news; }
    void OpenDocument() override { ++opens; }
    int news = 0;
    int opens = 0;
};

// A module with the operation-log viewer's template.
class LogModule : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = 3;
        // Registers without a template, so this module contributes the log viewer alone.
        Register();
    }
    bool OffersLogDocument() const override { return true; }
    // The count is raised before the comparison, so the first call already gives 1 > 0 and reports
    // success.
    bool OpenLogDocument() override { return ++opened > 0; }
    int opened = 0;
};

TEST_F(WiringTest, CommandsThatCannotWorkYetAreDisabledAndHelpIsNotOffered)
{
    ASSERT_TRUE(Login());
    CVoMainFrm* frame = CVoMainFrm::CreateMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    app.ShowTemplateBox(true);

    // No menu and no key offers help: there is no help system here.
    const vo::fw::ResourceTable& res = vo::fw::ResourceTable::Instance();
    const int help[] = {57667, 57669, 57670, 57671};
    for (int menuId : {128, 303}) {
        ASSERT_NE(res.Menu(menuId), nullptr) << menuId;
        for (int id : CommandsOf(*res.Menu(menuId)))
            EXPECT_EQ(std::count(std::begin(help), std::end(help), id), 0) << menuId << " " << id;
    }
    ASSERT_NE(res.Accelerators(128), nullptr);
    for (const vo::fw::Accelerator& key : *res.Accelerators(128))
        EXPECT_NE(key.key, QKeySequence(Qt::Key_F1));
    // Nor does the main window keep a context-help mode that nothing reaches.
    EXPECT_FALSE(frame->RunCommand(57669));

    // Whether each command is enabled without a module template or viewer,
    // and once a module offers a template.
    struct Case {
        int id;
        bool withoutTemplates;
        bool withTemplates;
    };
    // New and Open change from false to true once a template exists. ViewLog stays false in both
    // columns because a template is no log viewer; that takes the second module further down.
    const Case cases[] = {
        {admincmd::FileNew, false, true},   {admincmd::FileOpen, false, true},
        {admincmd::ViewLog, false, false},  {admincmd::About, true, true},
        {admincmd::Calculator, true, true}, {57670, false, false},
    };
    // Buttons carry the state of the last update, hence the refresh before reading. A command
    // without a button falls back to the direct query, so each case can go through the same check.
    auto toolBarEnabled = [&](int id) {
        fw->UpdateCommandUi();
        for (QAction* action : frame->MainToolBar()->actions())
            if (vo::fw::CommandIdOf(action) == id)
                return action->isEnabled();
        return Enabled(id);
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Enabled(c.id), c.withoutTemplates) << c.id;
        EXPECT_EQ(toolBarEnabled(c.id), c.withoutTemplates) << c.id;
    }
    // Ctrl+N reaches the same refusal.
    EXPECT_FALSE(fw->ExecuteCommand(admincmd::FileNew));

    // The application takes ownership; the plain pointer is kept to look at the module afterwards
    // and is good as long as the application holds it.
    auto* module = static_cast<TemplateModule*>(app.AddModule(std::make_unique<TemplateModule>()));
    ASSERT_TRUE(module->OffersTemplates());
    for (const Case& c : cases) {
        EXPECT_EQ(Enabled(c.id), c.withTemplates) << c.id;
        EXPECT_EQ(toolBarEnabled(c.id), c.withTemplates) << c.id;
    }

    // A module with the operation-log viewer opens the log.
    auto* log = static_cast<LogModule*>(app.AddModule(std::make_unique<LogModule>()));
    EXPECT_TRUE(Enabled(admincmd::ViewLog));
    EXPECT_TRUE(fw->ExecuteCommand(admincmd::ViewLog));
    // Shows that the command reached this module exactly once, beyond merely returning true.
    EXPECT_EQ(log->opened, 1);

    frame->close();
    fw->SetMainWindow(nullptr);
    QApplication::processEvents();
}

} // namespace

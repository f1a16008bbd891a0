/*
 * Runs the program's start-up and shut-down against a fake host that records each step, in place
 * of real windows and dialogs. CAppRun calls the host for strings, modules, frame and login, and
 * the tests compare the recorded steps, the shown errors and the returned result. Other cases
 * check the command line parser, what a run leaves in its log and settings for the next run, and
 * the preparation of the printer. Each fixture test has a configuration folder of its own, reached
 * through an environment variable that is restored afterwards.
 */
#include "admin/paramtable.h"
#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/widgets/application.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "tests/shell/widgets/admin_fixture.h"
#include "testutil.h"

#include <QByteArray>
#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// The smallest module a run can hold: it registers itself and names one log operation.
class LedgerModule : public CVoDataType {
public:
    void Initialize() override
    {
        m_nSoft = 1;
        Register();
    }
    void GetLogOperationNames(std::vector<int>& indexes, CStrArray& names) override
    {
        // The two lists run in parallel, so an index and its name must be added together. Index 5
        // is the operation that the logging test writes as (1, 5) and reads back as task 105,
        // 新增凭证.
        indexes.push_back(5);
        names.emplace_back("新增凭证");
    }
};

// Records the steps the start-up takes; the login opens the year file as the
// administrator and starts work in the log, as the login dialog does.
class FakeHost : public IStartupHost {
public:
    explicit FakeHost(CShellApp& app) : app(app) {}

    CShellApp& app;
    // Set only by tests that look at the log, and before Start, because the login happens inside
    // Start. While it is null, the login starts no work in the log.
    CAppRun* run = nullptr;
    std::vector<std::string> steps;
    std::vector<std::string> errors;
    bool frameOk = true;
    bool loginOk = true;
    // Counts down with each login attempt and is tested before loginOk. With 2, the first two
    // attempts throw and the third follows loginOk.
    int failingLogins = 0;
    // Three tabs make 0 to 2 the valid range for a stored tab.
    int tabs = 3;

    void SetProductStrings() override
    {
        steps.push_back("strings");
        app.m_sEdition = "标准版";
    }
    void CreateModules() override
    {
        steps.push_back("modules");
        app.AddModule(std::make_unique<LedgerModule>());
    }
    void ShowSplash() override { steps.push_back("splash"); }
    void HideSplash() override { steps.push_back("hide splash"); }
    bool CreateMainFrame() override
    {
        steps.push_back("frame");
        return frameOk;
    }
    void ShowMainFrame() override { steps.push_back("show"); }
    bool OpenDataFile(const std::string& path) override
    {
        // Recorded before anything can fail, so attempts that throw or are refused still appear in
        // steps.
        steps.push_back("login " + path);
        if (failingLogins > 0) {
            --failingLogins;
            // What a login into a damaged file meets halfway.
            throw vo::db::DbError("database disk image is malformed",
                                  "Select Count(*) From SysCsTab Where Cs=4");
        }
        if (!loginOk)
            return false;
        // An empty path counts as a login that succeeds without opening a year file.
        if (!path.empty()) {
            EXPECT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
            if (run)
                run->Log().StartWork("()");
        }
        return true;
    }
    int ModuleTabCount() const override { return tabs; }
    void SelectModuleTab(int tab) override { steps.push_back("tab " + std::to_string(tab)); }
    void ShowError(const std::string& text) override { errors.push_back(text); }
};

using Steps = std::vector<std::string>;

class Startup : public ::testing::Test {
protected:
    // The user's settings file (recent files) of each test is its own, so
    // tests running side by side do not see each other's.
    void SetUp() override
    {
        // qgetenv gives an empty array both for an unset and for an empty variable, so TearDown
        // unsets it in either case.
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.file("config")));
    }
    void TearDown() override
    {
        if (m_oldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    // Lies in the folder that SetUp puts in the environment. Tests write settings here before
    // Start and pass the same path to it.
    std::string SettingsPath() const { return dir.file("config/vorn.PST"); }
    void StoreTab(const std::string& value)
    {
        auto settings = OpenSettingsFile(SettingsPath());
        ASSERT_TRUE(settings);
        const CParamTable table(settings.get());
        // The old row is deleted first, so that storing several tabs in one test leaves one row
        // for 1201, -2. The settings handle is released on return, before a run opens the file.
        table.DeleteRow(1201, -2);
        CParamRow row;
        row.Set(1201, -2, "初始模块标签索引", value);
        table.InsertRow(row);
    }
    std::string MakeYearFile() { return admintest::MakeFirstYearFile(dir); }

    vo::test::TempDir dir;
    QByteArray m_oldConfig;
};

TEST(StartupArguments, OnlyNewAndOpenRequestsGoOn)
{
    // The cases cover a plain file, -p and -pt with their file, -DDE without one, and an unknown
    // switch, which is skipped so that the file after it is still opened.
    struct Case {
        std::vector<std::string> args;
        StartupRequest::Kind kind;
        const char* file;
    } cases[] = {
        {{}, StartupRequest::New, ""},
        {{"/home/u/岚衡数据/001/2008.ykd"}, StartupRequest::Open, "/home/u/岚衡数据/001/2008.ykd"},
        {{"-p", "2008.ykd"}, StartupRequest::Print, "2008.ykd"},
        {{"-pt", "2008.ykd", "printer"}, StartupRequest::PrintTo, "2008.ykd"},
        {{"-DDE"}, StartupRequest::Dde, ""},
        {{"--unknown", "a.ykd"}, StartupRequest::Open, "a.ykd"},
    };
    for (const auto& c : cases) {
        const StartupRequest r = ParseStartupArguments(c.args);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.file, c.file);
    }
}

TEST_F(Startup, RunsInTheFixedOrderUpToTheLoginAndSelectsTheStoredTab)
{
    StoreTab("2");
    const std::string yearFile = MakeYearFile();
    CShellApp app;
    FakeHost host(app);
    CAppRun run(app, host);
    ASSERT_EQ(run.Start({yearFile}, SettingsPath()), CAppRun::Result::Running);
    // The first tab is selected before the stored one, hence "tab 0" and then "tab 2".
    EXPECT_EQ(host.steps, (Steps{"splash", "strings", "modules", "frame", "show", "hide splash",
                                 "login " + yearFile, "tab 0", "tab 2"}));
    EXPECT_EQ(app.Modules().size(), 1u);
    EXPECT_EQ(GetSettingsDatabase(), app.GetSettingsDatabase());
    EXPECT_TRUE(app.GetSettingsDatabase()->IsOpen());
}

TEST_F(Startup, AStoredTabOutOfRangeSelectsTheFirst)
{
    // With three tabs, 3 is the first index past the end, -1 lies below the range and "x" is no
    // number.
    for (const char* stored : {"-1", "3", "7", "x"}) {
        StoreTab(stored);
        CShellApp app;
        FakeHost host(app);
        CAppRun run(app, host);
        ASSERT_EQ(run.Start({}, SettingsPath()), CAppRun::Result::Running);
        EXPECT_EQ(host.steps.back(), "tab 0") << stored;
        // The step before the last is the login, so tab 0 was selected once and the bad value was
        // not tried.
        EXPECT_EQ(host.steps[host.steps.size() - 2], "login ") << stored;
    }
}

TEST_F(Startup, ALoginThatFailsWithADatabaseErrorIsShownAndTheLoginDialogComesAgain)
{
    const std::string yearFile = MakeYearFile();
    {
        CShellApp app;
        FakeHost host(app);
        host.failingLogins = 2;
        CAppRun run(app, host);
        ASSERT_EQ(run.Start({yearFile}, SettingsPath()), CAppRun::Result::Running);
        // The file from the command line is used for the first attempt only; the repeats pass an
        // empty path. Two failures therefore give three login steps and two errors.
        EXPECT_EQ(host.steps, (Steps{"splash", "strings", "modules", "frame", "show", "hide splash",
                                     "login " + yearFile, "login ", "login ", "tab 0"}));
        // The text shown joins the number 1, the failing query and, on a new line, the database's
        // message.
        EXPECT_EQ(
            host.errors,
            Steps(2, "错误1：Select Count(*) From SysCsTab Where Cs=4\ndatabase disk image is malformed"));
    }
    // Given up in the dialog after a failure, the run ends as any refused login.
    CShellApp app;
    FakeHost host(app);
    // The first attempt throws and shows one error; the second returns false and ends the run with
    // NoLogin.
    host.failingLogins = 1;
    host.loginOk = false;
    CAppRun run(app, host);
    EXPECT_EQ(run.Start({}, SettingsPath()), CAppRun::Result::NoLogin);
    EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(Startup, EachRefusalEndsTheRunAtItsStep)
{
    {
        CShellApp app;
        FakeHost host(app);
        CAppRun run(app, host);
        EXPECT_EQ(run.Start({"-p", "2008.ykd"}, SettingsPath()), CAppRun::Result::RefusedRequest);
        // A print request is refused only after the frame was created. The frame is never shown
        // and no login is tried, but the splash is still taken down.
        EXPECT_EQ(host.steps, (Steps{"splash", "strings", "modules", "frame", "hide splash"}));
    }
    {
        CShellApp app;
        FakeHost host(app);
        host.frameOk = false;
        CAppRun run(app, host);
        EXPECT_EQ(run.Start({}, SettingsPath()), CAppRun::Result::NoFrame);
    }
    {
        CShellApp app;
        FakeHost host(app);
        host.loginOk = false;
        CAppRun run(app, host);
        EXPECT_EQ(run.Start({}, SettingsPath()), CAppRun::Result::NoLogin);
        EXPECT_EQ(host.steps.back(), "login ");
    }
    {
        const std::string foreign = dir.file("foreign.PST");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Start reads the file.
        std::ofstream(foreign) << "not a settings database";
        CShellApp app;
        FakeHost host(app);
        CAppRun run(app, host);
        EXPECT_EQ(run.Start({}, foreign), CAppRun::Result::NoSettings);
        // Settings are opened before the strings and modules steps, so neither happens and the
        // module list stays empty.
        EXPECT_EQ(host.steps, (Steps{"splash", "hide splash"}));
        EXPECT_TRUE(app.Modules().empty());
    }
}

TEST_F(Startup, ARunLogsItsWorkAndLeavesItsSettingsForTheNext)
{
    const std::string yearFile = MakeYearFile();
    const std::string yearFolder = dir.file("001");
    {
        CShellApp app;
        FakeHost host(app);
        CAppRun run(app, host);
        host.run = &run;
        ASSERT_EQ(run.Start({yearFile}, SettingsPath()), CAppRun::Result::Running);
        ASSERT_TRUE(run.Log().IsOpen());
        // These entries name no log and reach the open one of the run, so they must come between
        // the login and Shutdown.
        CLogEntry(1, 5, "");
        CLogEntry(13, "打开文档：记账凭证");
        run.Places().Remember(805, {10, 20, 310, 220});
        run.RecentFiles() = {"/data/2008.ykd"};
        // Closes the log and the year file, after which the log file can be opened on its own
        // below.
        run.Shutdown();
        EXPECT_FALSE(run.Log().IsOpen());
        EXPECT_EQ(app.YearFile().GetDatabase(), nullptr);
        EXPECT_TRUE(host.errors.empty());
    }

    auto log = vo::db::Database::Open(yearFolder + "/2008_ykd.vlg");
    auto rs = log->Query("Select nTaskID,RTrim(sOp),RTrim(sNote) From VoLog Order By sT,nTaskID");
    std::vector<std::pair<int, std::string>> lines;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        EXPECT_EQ(rs.GetText(1), "管理员(101)");
        lines.emplace_back(static_cast<int>(rs.GetLong(0)), rs.GetText(2));
    }
    // Sorting by task id and text makes the comparison independent of the time order of the
    // entries. Work started is 0, work ended 1, the opened document 13 and the module's operation
    // 105.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::pair<int, std::string>>{{0, "操作员：管理员(101) 开始工作"},
                                                               {1, "操作员：管理员(101) 结束工作"},
                                                               {13, "打开文档：记账凭证"},
                                                               {105, "新增凭证"}}));

    CShellApp app;
    FakeHost host(app);
    CAppRun run(app, host);
    ASSERT_EQ(run.Start({}, SettingsPath()), CAppRun::Result::Running);
    WindowRect rect;
    // Find returns 0 for a place it knows and fills rect with the remembered corners.
    EXPECT_EQ(run.Places().Find(805, rect), 0);
    EXPECT_EQ(rect, (WindowRect{10, 20, 310, 220}));
    EXPECT_EQ(run.RecentFiles(), (std::vector<std::string>{"/data/2008.ykd"}));
    EXPECT_TRUE(std::filesystem::exists(dir.file("config/vorn.ini")));
    // Nothing was stored about the switch, so it counts as on.
    EXPECT_TRUE(run.Log().IsSwitchOn());
}

TEST_F(Startup, TheLogSwitchOfTheSettingsDatabaseKeepsTheLogShut)
{
    {
        auto settings = OpenSettingsFile(SettingsPath());
        ASSERT_TRUE(settings);
        WriteLogSwitch(*settings, false);
    }
    const std::string yearFile = MakeYearFile();
    CShellApp app;
    FakeHost host(app);
    CAppRun run(app, host);
    // With run set, the login does call StartWork, so the missing log file shows that the switch
    // stopped it and not that nothing was logged.
    host.run = &run;
    ASSERT_EQ(run.Start({yearFile}, SettingsPath()), CAppRun::Result::Running);
    EXPECT_TRUE(app.YearFile().IsOpen());
    EXPECT_FALSE(run.Log().IsSwitchOn());
    CLogEntry(13, "打开文档：记账凭证");
    run.Shutdown();
    EXPECT_FALSE(std::filesystem::exists(dir.file("001/2008_ykd.vlg")));
}

TEST(PrinterPreparation, PreparesTheApplicationsPrinterForThePaper)
{
    int x = -1;
    int y = -1;
    // Without an application the call fails but still resets x from -1 to 0, so a caller does not
    // go on with an old value.
    EXPECT_FALSE(PreparePrinter(2100, 2970, x, y)); // no application yet
    EXPECT_EQ(x, 0);

    vo::test::TempDir dir;
    vo::fw::Application fw;
    // Printing into a file lets the test work on a machine without a printer.
    fw.Printer().SetOutputFile(QString::fromStdString(dir.file("out.pdf")));
    ASSERT_TRUE(PreparePrinter(2100, 2970, x, y));
    EXPECT_GT(x, 0);
    // Equal values mean the same resolution across and down.
    EXPECT_EQ(x, y);
    EXPECT_GE(PrinterMarginX(), 0);
    SetPrintOrientation(true);
    ASSERT_NE(fw.Printer().Printer(), nullptr);
    EXPECT_EQ(fw.Printer().Printer()->pageLayout().orientation(), QPageLayout::Landscape);
}

} // namespace

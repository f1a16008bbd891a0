/*
 * Drives the payroll settings dialogs against a year file in a temporary directory and checks what
 * they leave in the tables, which messages they show and which commands and buttons they enable.
 * The fixture builds the application, makes the file and logs operator 101 in; rights are loaded
 * at login, so a test that deletes PWR rows logs in again. Modal edit dialogs are answered by a
 * ModalScript that must exist before the call that opens them, and its steps are used up one per
 * dialog. Messages pile up in one list, which tests clear between stages.
 */
#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "cash/widgets/xmdatatype.h"
#include "ledger/widgets/zwdatatype.h"
#include "payroll/widgets/gzdatatype.h"
#include "payroll/widgets/paydeptstaffdlg.h"
#include "payroll/widgets/payeditdlgs.h"
#include "payroll/widgets/payformatitemdlg.h"
#include "payroll/widgets/paymonthdlgs.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/widgets/bbdatatype.h"
#include "shell/widgets/setupcommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ui/widgets/uitest.h"
#include "tests/payroll/payroll_fixture.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <QContextMenuEvent>

#include <gtest/gtest.h>

#include <filesystem>

using ledgertest::ModalScript;
using Step = ModalScript::Step;

namespace {

// The program with the ledger and payroll modules after a login to a year
// file under the data root; operator 101 holds the given rights.
class Payroll : public ::testing::Test {
protected:
    // The modules join the application before the year file is made and before Login() prepares
    // them with its database, so this order has to stay.
    void SetUp() override
    {
        // root lies two levels below the temporary directory, and both levels must exist before
        // the year file can be written there.
        std::filesystem::create_directories(root);
        app.AddModule(std::make_unique<CZwDataType>());
        app.AddModule(std::make_unique<CGzDataType>());
        fw = std::make_unique<CAppCommands>(app);
        CGzDataType::InstallSetupDialogs(fw->Setup());
        path = (root / "2024.ykd").string();
        // The codes are the payroll rights operator 101 starts with. 0605 and 0609 are left out,
        // which the test of the rights catalogue relies on.
        ledgertest::MakeLedgerYearFile(app, path, {"0601", "0602", "0603", "0604", "0607"});
        app.SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a file
        // that did not open.
        ASSERT_TRUE(Login());
    }
    // Releases the commands while the application, the message handler and the temporary directory
    // are still alive.
    void TearDown() override { fw.reset(); }
    // Opens the file and loads the rights anew at each call, which is how a test makes a change to
    // PWR take effect. The modules are prepared last because they are handed the open database.
    bool Login()
    {
        if (!app.YearFile().Open(path, "101", false, "ykd") || !app.YearFile().LoadRights())
            return false;
        app.PrepareModulesAfterLogin(Db());
        return true;
    }
    // Dereferences without a check, so it may be called only while a year file is open.
    vo::db::Database& Db() { return *app.GetYearDatabase(); }
    // Fills a command state through the application's own query, without running the command.
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }
    // Gives one text per row with the columns joined by "|", such as "1|月薪"; an empty column
    // leaves nothing after its bar. Rows come in the statement's order, so a test expecting
    // several of them needs an Order By.
    std::vector<std::string> Rows(const std::string& sql)
    {
        std::vector<std::string> rows;
        for (auto rs = Db().Query(sql); !rs.IsEOF(); rs.MoveNext()) {
            std::string row;
            // The bar goes before every column but the first, so no row ends in a separator of its
            // own.
            for (int c = 0; c < rs.ColumnCount(); ++c)
                row += (c ? "|" : "") + rs.GetText(c);
            rows.push_back(row);
        }
        return rows;
    }
    void Run(const std::string& sql) { Db().Execute(sql); }
    // Another year file of the same data root with the payroll tables.
    std::unique_ptr<vo::db::Database> OtherYear(const std::string& name)
    {
        // No login prepares this file, so its tables are made by hand: the core tables, their
        // default rows for 2025, then the payroll tables. The caller owns the connection and Db()
        // stays on the first file.
        auto db = vo::db::Database::Create((root / name).string());
        app.CreateCoreTables(*db);
        app.InsertDefaultRows(*db, 2025);
        CheckPayrollSchema(*db);
        return db;
    }

    // Declared first because the guards and root are initialised from it, and destroyed last,
    // after the application that has files open in it.
    vo::test::TempDir dir;
    // Both variables point into the temporary directory before app is constructed, which keeps the
    // settings of whoever runs the tests out of play.
    vo::test::EnvGuard home{"HOME", dir.path().string()};
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    // The last two levels have Chinese names, so year files under root are created and opened
    // through non-ASCII paths.
    std::filesystem::path root = dir.path() / "岚衡数据" / "测试单位";
    std::string path;
    CShellApp app;
    std::unique_ptr<CAppCommands> fw;
    // Declared before handler, which appends to it for as long as it is installed. A question and
    // a plain notice both count as one entry.
    std::vector<std::string> messages;
    // Questions are answered Yes.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int flags) {
        messages.push_back(text.toStdString());
        // The low four bits of the flags tell which buttons are offered; whatever is not a Yes/No
        // question is answered OK.
        return (flags & 0xF) == vo::fw::msg::YesNo ? vo::fw::msg::IdYes : vo::fw::msg::IdOk;
    }};
};

template <class Dlg> Step On(std::function<void(Dlg&)> act)
{
    // Turns an action on one dialog class into a script step. On another class the assertion
    // leaves the step before act runs, so act never gets a null dialog, and the failure names the
    // class that did open.
    return [act](QDialog& d) {
        auto* dlg = qobject_cast<Dlg*>(&d);
        ASSERT_NE(dlg, nullptr) << d.metaObject()->className();
        act(*dlg);
    };
}

// Types number and name into 906 and presses OK; the dialog stays open when refused.
Step Format(const char* no, const char* name, bool thenCancel = false)
{
    // The lambda copies the two pointers and not the text, so no and name must outlive the script;
    // string literals do.
    return On<CPayFormatEditDlg>([=](CPayFormatEditDlg& d) {
        d.m_pNo->setText(QString::fromUtf8(no));
        d.m_pName->setText(QString::fromUtf8(name));
        d.accept();
        // A refused dialog is still open here, and without reject() the OnNew() that opened it
        // would not return.
        if (thenCancel)
            d.reject();
    });
}

} // namespace

// Runs each command with its right and notes which dialog class comes up, then takes the rights
// away and expects the same commands to be disabled.
TEST_F(Payroll, TheSettingsMenuOpensEachDialogForAnOperatorWithItsRight)
{
    ASSERT_TRUE(Db().TableExists("GzVal"));
    const auto items = CSetupCommands::MenuItems(6);
    // Matches the size of the commands table below, so a fifth menu item fails here until it is
    // added there too.
    ASSERT_EQ(items.size(), 4u);
    Run("Insert Into GzFmt Values('1','月薪')");
    Run("Insert Into GzDw Values('01','财务部')");
    // The employee of month 03 refers to the department and the format inserted just above.
    Run("Insert Into GzMen(TT,KNO,DW,Fmt,NA,BANK) Values('03','0001','01','1','张三','')");
    const std::pair<int, const char*> commands[] = {{setupcmd::PayFormats, "CPayFormatItemDlg"},
                                                    {setupcmd::PayDepartments, "CPayDeptStaffDlg"},
                                                    {setupcmd::PayCodeLength, "CStaffCodeLenDlg"},
                                                    {setupcmd::PayCopyMonth, "CPayCopyMonthDlg"}};
    for (const auto& [id, name] : commands) {
        std::string opened;
        // Rejecting the dialog lets ExecuteCommand() return. If no dialog came up, opened would
        // stay empty and the comparison of names would fail.
        ModalScript script({[&](QDialog& d) {
            opened = d.metaObject()->className();
            d.reject();
        }});
        EXPECT_TRUE(fw->ExecuteCommand(id)) << id;
        EXPECT_EQ(opened, name);
    }
    // Opening and cancelling the dialogs must not raise a message by itself.
    EXPECT_TRUE(messages.empty());
    // Right 0604 stays in place, which shows that it does not enable any of the four commands on
    // its own.
    Run("Delete From PWR Where OPNO='101' And PWR In ('0601','0602','0603','0607')");
    ASSERT_TRUE(Login());
    for (const auto& [id, name] : commands)
        EXPECT_FALSE(Enabled(id)) << name;
}

// Adds one good format and one good item among refused ones, and compares the messages in order as
// well as the rows that were stored.
TEST_F(Payroll, FormatsAndItemsAreDefinedThroughTheirDialogsWithTheFieldChecks)
{
    CPayFormatItemDlg dlg(Db());
    dlg.show();
    EXPECT_FALSE(dlg.m_items.IsCommandAvailable(43004)); // no format yet
    {
        // Each refusal keeps the dialog open; the cancel after it ends that run of New.
        ModalScript script({Format("1", "月薪"), Format("0", "x", true), Format("", "x", true),
                            Format("2", "", true), Format("1", "重复", true)});
        // Four runs use up five dialogs. The accepted format 1 makes the first run offer another
        // dialog, which is refused for "0" and cancelled; the other three runs get one refused
        // dialog each.
        for (int run = 0; run < 4; ++run)
            dlg.m_formats.OnNew();
        // Fails when a scripted dialog never appeared, which the messages alone might not show.
        EXPECT_TRUE(script.Done());
    }
    // An empty number is refused with the same text as 0, so that message comes twice.
    EXPECT_EQ(messages, (std::vector<std::string>{"格式号必须是１～９之一!", "格式号必须是１～９之一!",
                                                  "格式名不能为空!", "格式号重复!"}));
    EXPECT_EQ(Rows("Select KNO,NA From GzFmt"), std::vector<std::string>{"1|月薪"});

    messages.clear();
    dlg.m_formats.SelectItem(0);
    // Called by hand so that the item list takes over the selected format; the assertion on m_fmt
    // shows that it did.
    dlg.FormatsChanged();
    ASSERT_EQ(dlg.m_items.m_fmt, "1");
    // One refused input each: the number and name typed, and the message expected for them.
    struct Case {
        const char* no;
        const char* name;
        const char* message;
    };
    // 0 and 97 lie just outside the accepted range of 1 to 96. The cases with a bad name use the
    // valid number 5, so the name alone causes the refusal.
    const Case refusals[] = {{"0", "a", "序号必须是 1～96之一!"},
                             {"97", "a", "序号必须是 1～96之一!"},
                             {"", "a", "序号必须是 1～96之一!"},
                             {"5", "", "名称不能为空!"},
                             // The name's mask lets no "/" in: the column text would break.
                             {"5", "a/b", "名称不能为空!"}};
    std::vector<Step> steps;
    for (const Case& c : refusals)
        steps.push_back(On<CPayItemEditDlg>([c](CPayItemEditDlg& d) {
            d.m_pNo->setText(QString::fromUtf8(c.no));
            d.m_pName->setText(QString::fromUtf8(c.name));
            d.accept();
            // The dialog has to survive its refusal so that the input can be corrected; only the
            // reject() after it ends this run of New.
            EXPECT_TRUE(d.isVisible()) << c.message;
            d.reject();
        }));
    steps.push_back(On<CPayItemEditDlg>([](CPayItemEditDlg& d) {
        d.m_pNo->setText("7");
        d.m_pName->setText(QStringLiteral("备注"));
        d.m_pText->setChecked(true);
        d.m_pCopy->setChecked(true);
        d.accept();
    }));
    // After the accepted item New opens a fresh dialog, and this step closes it.
    steps.push_back(ModalScript::Cancel());
    ModalScript script(steps);
    // There are seven steps and six runs: five refusals take one dialog each, and the accepted
    // item takes two, its own and the cancelled one after it.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        dlg.m_items.OnNew();
    EXPECT_TRUE(script.Done());
    std::vector<std::string> expected;
    for (const Case& c : refusals)
        expected.push_back(c.message);
    EXPECT_EQ(messages, expected);
    // The typed 7 is stored as 07, and both ticked boxes come back as 1.
    EXPECT_EQ(Rows("Select FMT,KNO,NA,COPY,bSTR From GzCol"), std::vector<std::string>{"1|07|备注|1|1"});
}

// The clipboard carries the path of the source file along with the row keys, as the hand-made one
// at the end shows. Pasting therefore depends on where that file lies and whether it is the file
// being edited.
TEST_F(Payroll, FormatsAndItemsArePastedIntoAnotherYearFileOnlyFromOneUnderTheDataRoot)
{
    Run("Insert Into GzFmt Values('1','月薪')");
    Run("Insert Into GzFmt Values('2','奖金')");
    Run("Insert Into GzCol(FMT,KNO,NA,COPY,bSTR,FLA) Values('1','01','基本','1','0','')");
    Run("Insert Into GzCol(FMT,KNO,NA,COPY,bSTR,FLA) Values('1','02','补贴','0','0','')");
    CPayFormatItemDlg own(Db());
    own.show();
    own.m_formats.OnSelectAll();
    // This command fills the clipboard that the following OnPaste() reads.
    own.m_formats.RunCommand(57634);
    own.m_formats.OnPaste();
    EXPECT_EQ(messages, std::vector<std::string>{"不能就地粘贴！"});

    auto other = OtherYear("2025.ykd");
    // Format 2 is taken in the target beforehand, so of the two copied formats one has to be
    // refused while the other still goes in.
    other->Execute("Insert Into GzFmt Values('2','已有')");
    CPayFormatItemDlg next(*other);
    next.show();
    messages.clear();
    next.m_formats.OnPaste();
    EXPECT_EQ(messages, std::vector<std::string>{"格式号重复!"});
    std::vector<std::string> rows;
    // Rows() reads the file of the login, so the other file is walked here. Format and item number
    // are joined without a bar: 1 and 01 give "101".
    for (auto rs = other->Query("Select FMT,KNO From GzCol Order By FMT,KNO"); !rs.IsEOF(); rs.MoveNext())
        rows.push_back(rs.GetText(0) + rs.GetText(1));
    // Format 1 arrived together with its two items, although only formats were copied.
    EXPECT_EQ(rows, (std::vector<std::string>{"101", "102"}));

    // Items of format 1 into format 2 of this file; back into format 1 they are refused.
    own.m_formats.clearSelection();
    // Both formats are still selected from OnSelectAll(); clearing first leaves one current format
    // for the item list.
    own.m_formats.SelectItem(0);
    own.FormatsChanged();
    own.m_items.OnSelectAll();
    own.m_items.RunCommand(57634);
    own.m_formats.clearSelection();
    own.m_formats.SelectItem(1);
    own.FormatsChanged();
    own.m_items.OnPaste();
    // Format 2 had no items before, so 01 and 02 can only come from the paste, and they keep their
    // numbers.
    EXPECT_EQ(Rows("Select KNO From GzCol Where FMT='2' Order By KNO"),
              (std::vector<std::string>{"01", "02"}));

    // A clipboard naming a file outside the data root is refused and nothing is created.
    messages.clear();
    // The path is in the temporary directory itself, above root, and no file exists there.
    const std::string outside = dir.file("2023.ykd");
    // Sets the clipboard directly, since no dialog of this test is open on such a file to copy
    // from.
    vo::ui::PutClipboardRows(false, QString::fromStdString(outside), {"1"}, 533);
    next.m_formats.OnPaste();
    EXPECT_EQ(messages.size(), 1u);
    // Looking at the named source must not create it as a side effect of opening.
    EXPECT_FALSE(std::filesystem::exists(outside));
}

// The first half clears through the item list with the right present; the second checks which
// commands a department list in picker mode keeps as rights are withdrawn one after the other.
TEST_F(Payroll, ClearingAYearsValuesAsksAndNeedsTheRightsInPickingUse)
{
    Run("Insert Into GzFmt Values('1','月薪')");
    Run("Insert Into GzCol(FMT,KNO,NA,COPY,bSTR,FLA) Values('1','01','基本','1','0','')");
    Run("Insert Into GzDw Values('01','财务部')");
    Run("Insert Into GzVal(TT,KNO,DW,FMT,COL,My,Sy) Values('03','0001','01','1','01',100,'')");
    CPayFormatItemDlg dlg(Db());
    dlg.show();
    dlg.m_items.SelectItem(0);
    dlg.m_items.OnCommand(CPayItemList::ID_CLEAR_VALUES);
    // The one message is the question, and the handler's Yes lets the clearing go ahead.
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Rows("Select Count(*) From GzVal").front(), "0");

    CPayDeptList picker;
    // The list stands alone here, without the dialog around it, so the database and the picker
    // mode are set by hand before it is initialised and filled.
    picker.m_pDatabase = &Db();
    picker.m_bPicker = true;
    picker.InitList();
    picker.Refill();
    picker.SelectItem(0);
    EXPECT_TRUE(picker.IsCommandAvailable(CPayDeptList::ID_CLEAR_VALUES));
    // Without 0604 clearing goes, but the command checked after it remains, so the two depend on
    // different rights.
    Run("Delete From PWR Where OPNO='101' And PWR='0604'");
    ASSERT_TRUE(Login());
    EXPECT_FALSE(picker.IsCommandAvailable(CPayDeptList::ID_CLEAR_VALUES));
    EXPECT_TRUE(picker.IsCommandAvailable(43006));
    // Now 0602 is missing as well: three commands go and 43005 is still offered.
    Run("Delete From PWR Where OPNO='101' And PWR='0602'");
    ASSERT_TRUE(Login());
    for (int id : {43004, 43006, 43007})
        EXPECT_FALSE(picker.IsCommandAvailable(id)) << id;
    EXPECT_TRUE(picker.IsCommandAvailable(43005));
}

// Works through one dialog from a new department to an employee in month 03 and a copy in month
// 04, each step building on the rows of the one before.
TEST_F(Payroll, DepartmentsAndEmployeesAreDefinedAndCopiedBetweenMonths)
{
    Run("Insert Into GzFmt Values('1','月薪')");
    // The value 4 is the length of an employee code, which is why the 12 typed below is stored as
    // 0012.
    Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9120,1,'员工代码长度','4')");
    // Without employees the dialog starts on the month the file works in.
    Run("Update SYSTAB Set MM=11");
    CPayDeptStaffDlg dlg(Db());
    dlg.show();
    // MM is set to 11 and the dialog shows 12, the month following it.
    EXPECT_EQ(dlg.m_pMonth->currentText(), "12");
    {
        // One dialog takes both attempts: 0 is refused and leaves it open, then 7 is accepted. The
        // Cancel step answers the next dialog that New offers.
        ModalScript script({On<CPayDeptEditDlg>([](CPayDeptEditDlg& d) {
                                d.m_pCode->setText("0");
                                d.m_pName->setText(QStringLiteral("财务部"));
                                d.accept();
                                d.m_pCode->setText("7");
                                d.accept();
                            }),
                            ModalScript::Cancel()});
        dlg.m_depts.OnNew();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(messages, std::vector<std::string>{"代码必须是 01～99之一!"});
    // The code is padded to two digits, and the refused 0 left no row.
    EXPECT_EQ(Rows("Select KNO From GzDw"), std::vector<std::string>{"07"});
    // The department just added is current without a further selection, so the employee below goes
    // into it.
    ASSERT_EQ(dlg.m_staff.m_dept, "07");

    messages.clear();
    // Index 2 is month 03, as the stored TT shows. OnMonthCloseUp() is called by hand to apply the
    // new index.
    dlg.m_pMonth->setCurrentIndex(2);
    dlg.OnMonthCloseUp();
    {
        ModalScript script({On<CPayStaffEditDlg>([](CPayStaffEditDlg& d) {
                                // Two zeros are not empty, but their value is below 1, so they are
                                // refused too.
                                d.m_pCode->setText("00");
                                d.m_pName->setText(QStringLiteral("张三"));
                                d.accept();
                                d.m_pCode->setText("12");
                                d.accept();
                            }),
                            ModalScript::Cancel()});
        dlg.m_staff.OnNew();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(messages, std::vector<std::string>{"代码不能为空或小于1!"});
    // Month, department and format were not typed: 03 comes from the month box, 07 from the
    // current department and 1 is the sole format there is.
    EXPECT_EQ(Rows("Select TT,KNO,DW,Fmt,NA From GzMen"), std::vector<std::string>{"03|0012|07|1|张三"});

    // Copied employees go into another month, never into the same one.
    messages.clear();
    dlg.m_staff.OnSelectAll();
    dlg.m_staff.RunCommand(57634);
    dlg.m_staff.OnPaste();
    EXPECT_EQ(messages, std::vector<std::string>{"不能执行同月同库复制！"});
    // Index 3 is month 04. The clipboard still holds the employee of month 03, so the same paste
    // now goes through.
    dlg.m_pMonth->setCurrentIndex(3);
    dlg.OnMonthCloseUp();
    dlg.m_staff.OnPaste();
    EXPECT_EQ(Rows("Select TT,KNO From GzMen Order By TT"), (std::vector<std::string>{"03|0012", "04|0012"}));
    // The table holds two rows, but the list shows only the one of month 04.
    EXPECT_EQ(dlg.m_staff.GetItemCount(), 1);
}

// Changes the code length first and then copies the month, so the copy has to carry the lengthened
// codes.
TEST_F(Payroll, TheCodeLengthAndTheMonthCopyDialogs)
{
    Run("Insert Into GzFmt Values('1','月薪')");
    Run("Insert Into GzCol(FMT,KNO,NA,COPY,bSTR,FLA) Values('1','01','基本','1','0','')");
    Run("Insert Into GzDw Values('01','财务部')");
    Run("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9120,1,'员工代码长度','4')");
    Run("Insert Into GzMen(TT,KNO,DW,Fmt,NA,BANK) Values('03','0012','01','1','张三','')");
    // Shares month, code, department and format with the employee above, so both tables must
    // follow a change of code.
    Run("Insert Into GzVal(TT,KNO,DW,FMT,COL,My,Sy) Values('03','0012','01','1','01',100,'')");
    {
        CStaffCodeLenDlg len(Db());
        len.show();
        EXPECT_EQ(len.m_pLength->currentText(), "4");
        // Index 0 is too short a length and is refused, and the dialog can be used again. Index 5
        // gives codes of six digits, so 0012 becomes 000012.
        len.m_pLength->setCurrentIndex(0);
        len.accept();
        EXPECT_EQ(messages, std::vector<std::string>{"员工代码不能少于2位！"});
        len.m_pLength->setCurrentIndex(5);
        len.accept();
        // The values are recoded along with the change; left at the old code they would no longer
        // match their employee.
        EXPECT_EQ(Rows("Select KNO From GzVal"), std::vector<std::string>{"000012"});
    }
    messages.clear();
    CPayCopyMonthDlg copy(Db());
    copy.show();
    // Month 03 is the one with employees, and the following month is offered as the target.
    EXPECT_EQ(copy.m_pFrom->currentText(), "03");
    EXPECT_EQ(copy.m_pTo->currentText(), "04");
    copy.OnCopy();
    // Month 04 is still empty, so nothing is asked before the first copy.
    EXPECT_EQ(messages, std::vector<std::string>{"复制完毕！"});
    EXPECT_EQ(Rows("Select TT,KNO,My From GzVal Order By TT"),
              (std::vector<std::string>{"03|000012|100", "04|000012|100"}));
    // The copy filled month 04, and the list of source months now offers it as well.
    EXPECT_EQ(copy.m_pFrom->count(), 2);

    // A failure half way leaves the target month as it was.
    messages.clear();
    // The changed name tells the old target rows from fresh copies: if the failed copy had left
    // its work behind, month 04 would read 张三 again.
    Run("Update GzMen Set NA='李四' Where TT='04'");
    // Takes away a column of the values table so that the copy runs into an error.
    Run("Alter Table GzVal Drop Column Sy");
    copy.OnCopy();
    EXPECT_EQ(messages.size(), 2u); // the question, then the failure
    EXPECT_EQ(Rows("Select TT,NA From GzMen Order By TT"), (std::vector<std::string>{"03|张三", "04|李四"}));
}

// Looks at the payroll module as the main window presents it: its tab, its settings menu, its
// rights and its entry among the items to carry over.
TEST_F(Payroll, TheTemplateBoxShowsThePayrollTabWithItsSettingsMenuAndTheRights)
{
    CVoMainFrm* frame = CVoMainFrm::CreateMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QApplication::processEvents();
    CVoTemplateBox* box = frame->TemplateBox();
    // Tabs follow the order in which SetUp() added the modules: the ledger is 0 and payroll is 1.
    ASSERT_EQ(box->GetTabCount(), 2);
    EXPECT_EQ(box->TabText(1), QStringLiteral("工资"));
    box->SelectModule(1);
    QApplication::processEvents();
    QMenu* settings = nullptr;
    // The menu is found by its title, so its place in the menu bar does not matter; settings stays
    // null when there is none.
    for (QAction* action : frame->menuBar()->actions())
        if (action->text() == QStringLiteral("设置(&S)"))
            settings = action->menu();
    ASSERT_NE(settings, nullptr);
    QStringList texts;
    for (QAction* action : settings->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("格式和项目 ..."), QStringLiteral("部门和员工 ..."),
                                  QStringLiteral("员工代码长度..."), QStringLiteral("复制往月工资信息")}));

    CStrArray codes, names;
    app.GetRightsCatalogue(codes, names);
    // The operator was not given 0605 or 0609, so this catalogue lists the rights that exist, not
    // those held.
    for (const char* right : {"0601", "0605", "0609"})
        EXPECT_NE(std::find(codes.begin(), codes.end(), right), codes.end()) << right;
    std::vector<int> keys;
    CStrArray captions, tables;
    for (const auto& module : app.Modules())
        module->GetCarryItems(keys, captions, tables);
    EXPECT_NE(std::find(captions.begin(), captions.end(), "工资信息"), captions.end());
}

// Builds its own application with four modules instead of using the fixture, which has two.
TEST(ModuleTabs, EveryModulesTabShowsWithoutScrollingInAWindow1280Wide)
{
    vo::test::TempDir dir;
    CShellApp app;
    app.AddModule(std::make_unique<CZwDataType>());
    app.AddModule(std::make_unique<CXmDataType>());
    app.AddModule(std::make_unique<CBbDataType>());
    app.AddModule(std::make_unique<CGzDataType>());
    auto fw = std::make_unique<CAppCommands>(app);
    CVoMainFrm* frame = ledgertest::StartLedgerProgram(app, dir, dir.file("2024.ykd"), {"0601"}, {}, QSize(1280, 760));
    ASSERT_NE(frame, nullptr);
    QApplication::processEvents();
    auto* tabs = frame->TemplateBox()->findChild<QTabBar*>(QStringLiteral("TemplateBoxTabs"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("工资"));
    // A tab that is cut off or scrolled out has a rectangle reaching beyond the tab bar, and
    // contains() is then false.
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    fw.reset();
}

namespace {

// Gives null when the id names no control or one that is not a push button, so callers assert the
// result before using it.
QPushButton* ButtonOf(CVoDlg& dlg, int id)
{
    return qobject_cast<QPushButton*>(dlg.GetDlgItem(id));
}

// The right-click menu of a list, shown and closed at once: where it stood and the window it belongs to.
std::pair<QPoint, QWindow*> ContextMenuAt(CVoListCtrl& list, QPoint at)
{
    // Stays at point (0,0) with a null window when no menu comes up.
    std::pair<QPoint, QWindow*> seen{};
    // The timer is set before the event is sent because the menu holds up sendEvent() while it is
    // open. The shot fires inside that wait, notes the menu and closes it, and only then does the
    // call return.
    QTimer::singleShot(0, [&seen] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            seen = {popup->pos(), popup->windowHandle() ? popup->windowHandle()->transientParent() : nullptr};
            popup->close();
        }
    });
    // The event carries the point twice, in viewport and in screen coordinates, as a real click
    // would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &event);
    return seen;
}

} // namespace

// Uses the buttons and keys themselves, without calling FormatsChanged(), so it also covers the
// path from the highlight to the item list.
TEST_F(Payroll, FormatsAndItemsAreAddedThroughTheirButtonsAndTheHighlightedFormatIsCurrent)
{
    CPayFormatItemDlg dlg(Db());
    dlg.show();
    QPushButton* formatNew = ButtonOf(dlg, CPayFormatItemDlg::kFormatNew);
    QPushButton* formatModify = ButtonOf(dlg, CPayFormatItemDlg::kFormatModify);
    QPushButton* itemNew = ButtonOf(dlg, CPayFormatItemDlg::kItemNew);
    QPushButton* itemDelete = ButtonOf(dlg, CPayFormatItemDlg::kItemDelete);
    // All four are checked together, since a null button would crash the lines that follow.
    ASSERT_TRUE(formatNew && formatModify && itemNew && itemDelete);
    EXPECT_TRUE(formatNew->isEnabled());
    EXPECT_FALSE(formatModify->isEnabled());
    EXPECT_FALSE(itemNew->isEnabled()) << "no format to add items to";
    for (const char* no : {"1", "2"}) {
        // One click leads to two dialogs: the first adds the format, the second is the next offer
        // and is cancelled.
        ModalScript script({Format(no, "月薪"), ModalScript::Cancel()});
        formatNew->click();
        EXPECT_TRUE(script.Done());
    }
    // The format just added is highlighted, and it is the one whose items are shown and added to.
    EXPECT_EQ(dlg.m_items.m_fmt, "2");
    EXPECT_TRUE(formatModify->isEnabled());
    EXPECT_TRUE(itemNew->isEnabled());
    {
        ModalScript script({On<CPayItemEditDlg>([](CPayItemEditDlg& d) {
                                d.m_pNo->setText("1");
                                d.m_pName->setText(QStringLiteral("计时工资"));
                                d.accept();
                            }),
                            ModalScript::Cancel()});
        itemNew->click();
        EXPECT_TRUE(script.Done());
    }
    // The item went into format 2, the highlighted one, with 1 padded to 01.
    EXPECT_EQ(Rows("Select FMT,KNO From GzCol"), std::vector<std::string>{"2|01"});
    EXPECT_TRUE(itemDelete->isEnabled());
    // Moving the highlight with the keys changes the format shown.
    dlg.m_formats.setFocus();
    // Up leads from format 2 to format 1, which has no items; the item list empties and Delete has
    // nothing left to act on.
    vo::test::PressKey(&dlg.m_formats, Qt::Key_Up);
    EXPECT_EQ(dlg.m_items.m_fmt, "1");
    EXPECT_EQ(dlg.m_items.GetItemCount(), 0);
    EXPECT_FALSE(itemDelete->isEnabled());

    // The right-click menu stands at the pointer and belongs to the dialog's window.
    for (CVoListCtrl* list : {static_cast<CVoListCtrl*>(&dlg.m_formats), static_cast<CVoListCtrl*>(&dlg.m_items)}) {
        const QPoint at(12, 9);
        const auto [pos, owner] = ContextMenuAt(*list, at);
        EXPECT_EQ(pos, list->viewport()->mapToGlobal(at));
        // The owner compared is the transient parent of the menu's native window.
        EXPECT_EQ(owner, dlg.windowHandle());
    }
}

// The same path for departments and employees, with the added case that several departments are
// highlighted at once.
TEST_F(Payroll, DepartmentsAndEmployeesAreAddedThroughTheirButtons)
{
    Run("Insert Into GzFmt Values('1','月薪')");
    Run("Insert Into GzDw Values('01','财务部')");
    Run("Insert Into GzDw Values('02','销售部')");
    CPayDeptStaffDlg dlg(Db());
    dlg.show();
    QPushButton* deptModify = ButtonOf(dlg, CPayDeptStaffDlg::kDeptModify);
    QPushButton* staffNew = ButtonOf(dlg, CPayDeptStaffDlg::kStaffNew);
    QPushButton* staffModify = ButtonOf(dlg, CPayDeptStaffDlg::kStaffModify);
    ASSERT_TRUE(ButtonOf(dlg, CPayDeptStaffDlg::kDeptNew) && deptModify && staffNew && staffModify);
    ASSERT_EQ(dlg.m_staff.m_dept, "01");
    EXPECT_TRUE(deptModify->isEnabled());
    EXPECT_TRUE(staffNew->isEnabled());
    // Department 01 has no employee yet, so there is nothing to modify.
    EXPECT_FALSE(staffModify->isEnabled());
    dlg.m_depts.setFocus();
    vo::test::PressKey(&dlg.m_depts, Qt::Key_Down);
    EXPECT_EQ(dlg.m_staff.m_dept, "02") << "the highlighted department is current";
    {
        ModalScript script({On<CPayStaffEditDlg>([](CPayStaffEditDlg& d) {
                                d.m_pCode->setText("5");
                                d.m_pName->setText(QStringLiteral("李四"));
                                d.accept();
                            }),
                            ModalScript::Cancel()});
        staffNew->click();
        EXPECT_TRUE(script.Done());
    }
    // DW is 02, the department reached with the Down key, not 01 with which the dialog opened.
    EXPECT_EQ(Rows("Select DW,NA From GzMen"), std::vector<std::string>{"02|李四"});
    EXPECT_TRUE(staffModify->isEnabled());
    // Several departments highlighted: no employee list, so no new employee.
    dlg.m_depts.OnSelectAll();
    EXPECT_FALSE(staffNew->isEnabled());
    EXPECT_FALSE(deptModify->isEnabled());
    const QPoint at(10, 8);
    const auto [pos, owner] = ContextMenuAt(dlg.m_staff, at);
    EXPECT_EQ(pos, dlg.m_staff.viewport()->mapToGlobal(at));
    EXPECT_EQ(owner, dlg.windowHandle());
}

// Tries a formula made of item names first and then one made of column references, both in the
// same edit dialog.
TEST_F(Payroll, AnItemFormulaNamesItsColumnsAndTheDialogShowsHow)
{
    Run("Insert Into GzFmt Values('1','月薪')");
    // The wrong formula uses the names of these two items, the right one their numbers: #c1 is 01
    // and #c2 is 02.
    Run("Insert Into GzCol(FMT,KNO,NA,COPY,bSTR,FLA) Values('1','01','基本工资','0','0','')");
    Run("Insert Into GzCol(FMT,KNO,NA,COPY,bSTR,FLA) Values('1','02','奖金','0','0','')");
    CPayFormatItemDlg dlg(Db());
    dlg.show();
    dlg.m_formats.SelectItem(0);
    dlg.FormatsChanged();
    ASSERT_EQ(dlg.m_items.m_fmt, "1");
    QString form;
    ModalScript script({On<CPayItemEditDlg>([&form](CPayItemEditDlg& d) {
                            // The text is taken out through the reference and examined after
                            // OnNew() has returned.
                            form = d.m_pFormulaForm->text();
                            EXPECT_TRUE(d.m_pFormulaForm->isVisible());
                            // The number is left as the dialog offers it and is stored as 03,
                            // following 01 and 02.
                            d.m_pName->setText(QStringLiteral("应发合计"));
                            d.m_pFormula->setFocus();
                            vo::test::TypeText(d.m_pFormula, QStringLiteral("基本工资+奖金"));
                            d.accept();
                            EXPECT_TRUE(d.isVisible()) << "refused";
                            // The refusal puts the focus back into the field to be corrected.
                            EXPECT_EQ(QApplication::focusWidget(), d.m_pFormula);
                            // Selecting everything makes the typed text replace the refused
                            // formula instead of adding to it.
                            d.m_pFormula->selectAll();
                            vo::test::TypeText(d.m_pFormula, QStringLiteral("#c1+#c2"));
                            d.accept();
                        }),
                        ModalScript::Cancel()});
    dlg.m_items.OnNew();
    EXPECT_TRUE(script.Done());
    EXPECT_NE(form.indexOf(QStringLiteral("#c1+#c2")), -1) << form.toStdString();
    // The message names the item, the whole formula and just the first wrong part: 奖金 is no column
    // reference either but goes unmentioned.
    EXPECT_EQ(messages, std::vector<std::string>{
                            "工资项目“应发合计”的栏公式：“基本工资+奖金”出错！\n"
                            "“基本工资”不是栏目引用：栏目写作#c加序号（如#c1+#c2），栏目合计写作#s加序号。"});
    // The formula is stored as typed. The first two rows end in a bar because their FLA is empty.
    EXPECT_EQ(Rows("Select KNO,NA,FLA From GzCol Order By KNO"),
              (std::vector<std::string>{"01|基本工资|", "02|奖金|", "03|应发合计|#c1+#c2"}));
}

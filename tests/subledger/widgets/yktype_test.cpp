/*
 * Runs the sub-ledger module inside the shell application and works its lists, editors, conversion
 * and exchange dialogs as a user would. The fixture adds the module before the login; Login then
 * makes a year file with chosen rights and rows, opens it and prepares the modules. The dialogs
 * are modal, so a test queues handlers in a ModalScript before the call that opens them, and the
 * handlers act and record while that call waits. Message boxes are answered by the fixture's
 * handler and gathered in order, and results are read back from the year file by query.
 */
#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "foundation/dbset.h"
#include "ledger/vouchers/voucherstore.h"
#include "ledger/vouchers/vozwpzdoc.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/printsetup.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/setupcommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "platform/fw/document.h"
#include "subledger/widgets/ykconvertdlg.h"
#include "subledger/widgets/ykdatafiledlg.h"
#include "subledger/widgets/ykdweditdlg.h"
#include "subledger/widgets/ykimportlistdlg.h"
#include "subledger/widgets/ykdwlistdlg.h"
#include "subledger/widgets/ykmodeeditdlg.h"
#include "subledger/widgets/ykmodelistdlg.h"
#include "subledger/widgets/ykpickdlg.h"
#include "subledger/widgets/ykprgeditdlg.h"
#include "subledger/widgets/ykprglistdlg.h"
#include "subledger/widgets/yktype.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/commands.h"
#include "ui/widgets/maskedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The program's application with the sub-ledger module as CMainApp makes
// it, after a login of the administrator with the rights given.
class SubLedgerProgram : public ::testing::Test {
protected:
    // The module and its dialogs are in place before any login, because PrepareModulesAfterLogin
    // works on the modules already added. The application takes over the module, and the pointer
    // kept here is for the tests' use. At this point path is just a name; Login makes the file.
    void SetUp() override
    {
        module = static_cast<CYkType*>(app.AddModule(std::make_unique<CYkType>()));
        fw = std::make_unique<CAppCommands>(app);
        CYkType::InstallSetupDialogs(fw->Setup());
        path = dir.file("2024.ykd");
    }
    // The commands go first, while the application they were made with and the message handler
    // still exist.
    void TearDown() override { fw.reset(); }
    // Makes the year file with the rights and the rows of fill, then opens it as operator 101. It
    // returns false, with the modules unprepared, if the file does not open or its rights do not
    // load, so tests wrap it in ASSERT_TRUE.
    bool Login(const std::vector<std::string>& rights,
               const std::function<void(vo::db::Database&)>& fill = {})
    {
        ledgertest::MakeLedgerYearFile(app, path, rights, fill);
        app.SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
        if (!app.YearFile().Open(path, "101", false, "ykd") || !app.YearFile().LoadRights())
            return false;
        app.PrepareModulesAfterLogin(*app.GetYearDatabase());
        return true;
    }
    // Asks for a command's state without running it: QueryCommand fills in the state object and
    // the answer is read from it.
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }

    // The order of the members matters. The directory comes first because config is built from it,
    // and so it is also destroyed last, after the application that uses files in it.
    vo::test::TempDir dir;
    // Points the configuration folder into the temporary directory before app is constructed, so
    // that a run does not depend on the settings of the person running it.
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::string path;
    CShellApp app;
    CYkType* module = nullptr;
    std::unique_ptr<CAppCommands> fw;
    std::vector<std::string> messages;
    // Declared after messages, which it writes to, so it is gone before they are. It answers OK to
    // what it is shown; a test that needs Yes puts its own handler over it for a block.
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

} // namespace

TEST_F(SubLedgerProgram, TheLedgerTabKeepsItsTemplatesUnderTheSubLedgerNames)
{
    ASSERT_TRUE(Login({"0101", "0106", "0107", "0109", "0114", "0115"}));
    // The same object is reached in three ways: as the application's module of type 1, through
    // GetYkType and as the global code structure. The code lengths the dialogs use are therefore
    // the module's own.
    EXPECT_EQ(app.FindModuleType(1), module);
    EXPECT_EQ(GetYkType(), module);
    EXPECT_EQ(&GetYkCodeStructure(), static_cast<CYkCodeStructure*>(module));
    EXPECT_EQ(module->m_sTabLabel, "复式账");
    EXPECT_EQ(module->m_nResource, 309);
    std::vector<std::pair<int, std::string>> listed;
    // The number and the first entry's name are compared in sequence, so the order is part of the
    // check: 260 and 261 stand among the ledger's templates, not behind them.
    for (CVoDocTemplate* t : module->Templates())
        listed.emplace_back(t->GetTemplateNumber(), t->m_entries.front().m_sName);
    const std::vector<std::pair<int, std::string>> expected = {
        {100, "记账凭证"},         {101, "记账凭证汇总表"}, {102, "分类账"},
        {260, "项目、单位明细账"}, {107, "分类账记录搜索"}, {106, "余额及发生额表"},
        {261, "项目、单位明细表"}, {109, "账户表"},
    };
    EXPECT_EQ(listed, expected);
    // The text after the macro is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(SubLedgerProgram, TheSchemaCheckLoadsTheYearFilesCodeStructure)
{
    ASSERT_TRUE(Login({"0101"}, [](vo::db::Database& db) {
        // Both values differ from what the other tests work with: unit codes go from three digits
        // to 2, and the second level of type 3 from two digits to 4. The first level of type 3
        // gets no row and stays at 2.
        db.Execute("Insert Into SYSCSTAB(CS,CSN,CSNA,CSVAL) Values(9150,101,'','2')");
        db.Execute("Insert Into SYSCSTAB(CS,CSN,CSNA,CSVAL) Values(9150,19,'','4')");
    }));
    EXPECT_EQ(module->UnitCodeLength(), 2);
    EXPECT_EQ(module->GetLevelLength(3, 1), 4);
    EXPECT_EQ(module->GetLevelLength(3, 0), 2);
}

// The voucher attachment grid's page set-up as an older program stored it
// when its page set-up dialog was confirmed unchanged: the page of the
// voucher's default, the grid's widths with the amount ten characters wide.
// The login gives it today's amount width; a set-up the user changed stays.
TEST_F(SubLedgerProgram, TheAttachmentGridsOlderWidthsBecomeTodaysAtTheLogin)
{
    // The amount is the last width. Key 10 goes from {10} to {14}, and keys 27 and 14 change just
    // their last figure. Key 13 also ends in 10 but has a left margin of 300, so it counts as
    // changed by the user and stays. Key 12 does not end in 10 and stays too.
    const struct {
        const char* key;
        std::vector<int> widths;
        int left;                   // a margin of the user's
        std::vector<int> widthsNow; // empty: the set-up stays as stored
    } cases[] = {
        {"10", {10}, 0, {14}},
        {"27", {16, 26, 26, 18, 6, 7, 10}, 0, {16, 26, 26, 18, 6, 7, 14}},
        {"14", {26, 26, 10}, 0, {26, 26, 14}},
        {"13", {26, 18, 10}, 300, {}},
        {"12", {26, 12}, 0, {}},
    };
    // Builds both sides of the comparison: what is stored when now is false, what is expected
    // after the login when it is true. It starts from the defaults and then sets margin and
    // widths, so that the remaining fields agree on both sides.
    const auto stored = [&](const auto& c, bool now) {
        CPrintSetup setup;
        setup.ApplyDefaults(CVozwpzDoc::kTemplate, c.key);
        if (c.left)
            setup.PageLeft = c.left;
        setup.FieldWidths = now && !c.widthsNow.empty() ? c.widthsNow : c.widths;
        return setup;
    };
    // The set-ups are saved while the year file is being made, so they are already there when the
    // login looks at the stored widths.
    ASSERT_TRUE(Login({"0101"}, [&](vo::db::Database& db) {
        for (const auto& c : cases)
            stored(c, false).Save(db, CVozwpzDoc::kTemplate, c.key);
    }));
    for (const auto& c : cases) {
        CPrintSetup loaded;
        loaded.Load(*app.GetYearDatabase(), CVozwpzDoc::kTemplate, c.key);
        // The whole set-up is compared, not just the widths, so a margin lost on the way would
        // show as well.
        EXPECT_TRUE(loaded == stored(c, true))
            << c.key << ": " << ::testing::PrintToString(loaded.FieldWidths);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(SubLedgerProgram, RightsLinkedColumnsAndPageSetupsAddToTheLedgers)
{
    CStrArray codes, names;
    // There is no login in this test: the catalogue and the links are asked of the application
    // with just the module added.
    app.GetRightsCatalogue(codes, names);
    for (const char* right : {"0101", "0140", "0141"})
        EXPECT_NE(std::find(codes.begin(), codes.end(), right), codes.end()) << right;
    const std::pair<const char*, std::vector<std::string>> linked[] = {
        {"OPR", {"OPNO"}}, {"CERDIR_DELETE", {"TT", "Cer"}}, {"CERDIR_UPDATE_MK", {"TT", "Cer", "Mk"}}};
    for (const auto& [purpose, columns] : linked) {
        // The ledger may link tables of its own for the same purpose, so PM is looked for in the
        // list instead of being expected alone. Its columns must match in full and in order.
        bool found = false;
        for (const CRootApp::LinkedTable& t : app.LinkedTables(purpose))
            found = found || (t.table == "PM" && t.columns == columns);
        EXPECT_TRUE(found) << purpose;
    }
    EXPECT_TRUE(app.LinkedTables("SUBT").empty() ||
                std::none_of(app.LinkedTables("SUBT").begin(), app.LinkedTables("SUBT").end(),
                             [](const CRootApp::LinkedTable& t) { return t.table == "PM"; }));
}

TEST_F(SubLedgerProgram, DeletingAndReviewingAVoucherCarryItsSubLedgerLines)
{
    ASSERT_TRUE(Login({"0116", "0117"}, [](vo::db::Database& db) {
        db.Execute("Insert Into OPR(OPNO,NA,PSD) Values('102','张三','')");
        // The vouchers below are entered under 101 and reviewed by 102, who therefore needs a row
        // in OPR and rights of its own.
        for (const char* right : {"0116", "0117"})
            db.Execute("Insert Into PWR(OPNO,PWR) Values('102',?)", vo::db::kFailOnError,
                       std::vector<vo::db::Value>{std::string(right)});
        // 5501 is kept by projects of type 3 and not by unit, which is why its PM lines name 301
        // and leave KNO1 and DW empty.
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,K0,DW,DLF) "
                   "Values('5501','管理费用',5,'a','0','0','3','',1)");
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL) Values('1001','现金',1,'0','0','0')");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('301','项目','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    for (const char* number : {"0001", "0002"}) {
        CVoucher v;
        v.head.T = "20240110";
        v.head.TT = "01";
        v.head.CER = number;
        v.head.OPP = "101";
        CVoucherLine debit, credit;
        debit.MRY = credit.MRY = "摘要";
        debit.KNO = "5501";
        // F is 1 on the debit and -1 on the credit line. With 100 on both sides the voucher
        // balances.
        debit.F = 1;
        debit.MY = 100;
        credit.KNO = "1001";
        credit.F = -1;
        credit.MY = 100;
        v.lines = {debit, credit};
        ASSERT_TRUE(InsertVoucher(db, v));
        // The voucher holds the ledger lines alone, so the sub-ledger line is added by hand. Its
        // TT and CER equal the voucher's, and those are the columns by which the module links PM
        // to a voucher.
        db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                   "Values('20240110',?,1,'摘要','5501','301','','',1,100,0,'0','01','101','0','0','0')",
                   vo::db::kFailOnError, std::vector<vo::db::Value>{std::string(number)});
    }
    // Deletes the first voucher alone; the second is left for the review.
    ASSERT_TRUE(DeleteVoucher(db, "01", "0001", false));
    EXPECT_EQ(QueryLong(&db, "Select Count(*) From PM Where Cer='0001'"), 0);
    // The file is opened again as 102, so the rights are loaded anew. From here on the database is
    // taken from app again, because db was bound before the reopening.
    ASSERT_TRUE(app.YearFile().Open(path, "102", false, "ykd"));
    app.YearFile().LoadRights();
    std::string message;
    ASSERT_TRUE(ReviewVoucher(message, *app.GetYearDatabase(), "01", "0002")) << message;
    // The line was stored with MK 0. The review reaches it through the link and sets it to 4, the
    // same mark the export asks for.
    EXPECT_EQ(QueryText(app.GetYearDatabase(), "Select Rtrim(MK) From PM Where Cer='0002'"), "4");
}

TEST_F(SubLedgerProgram, TheSettingsMenuCarriesTheSubLedgerPopup)
{
    ASSERT_TRUE(Login({"0111", "0112"}));
    QMenu* settings = module->GetSettingsMenu();
    ASSERT_NE(settings, nullptr);
    QMenu* popup = nullptr;
    // The popup is found by its caption; its items are then told apart by the command number they
    // carry as data.
    for (QAction* action : settings->actions())
        if (action->text() == QStringLiteral("分项目、单位核算"))
            popup = action->menu();
    ASSERT_NE(popup, nullptr);
    std::vector<int> ids;
    for (QAction* action : popup->actions())
        ids.push_back(action->data().toInt());
    // The ids are compared in menu order. An action without a number, such as a separator, would
    // appear in the list as 0.
    EXPECT_EQ(
        ids, (std::vector<int>{43802, 43803, 43804, 43808, 43809, 43810, 43811, 43812, 43813, 43814, 43815}));
    EXPECT_TRUE(Enabled(setupcmd::SubLedgerModes));
    EXPECT_TRUE(Enabled(setupcmd::Accounts));
    EXPECT_TRUE(Enabled(setupcmd::SubLedgerProjects));
    EXPECT_TRUE(Enabled(setupcmd::SubLedgerUnits));
    // Without 0140 and 0141 the conversions and the exchange commands stay disabled.
    EXPECT_TRUE(Enabled(setupcmd::SubLedgerOpeningByProject0));
    EXPECT_FALSE(Enabled(setupcmd::SubLedgerConvert));
    EXPECT_FALSE(Enabled(setupcmd::SubLedgerRevoke));
    EXPECT_FALSE(Enabled(setupcmd::SubLedgerExport));
    EXPECT_FALSE(Enabled(setupcmd::SubLedgerReported));
    // 43804 opens dialog 952 in manage mode.
    std::string opened;
    // Queued before the command because ExecuteCommand returns only once the dialog is closed. The
    // handler notes the class and rejects, which ends the wait, and Done then tells that the step
    // was used.
    ledgertest::ModalScript script({[&](QDialog& d) {
        opened = d.metaObject()->className();
        d.reject();
    }});
    EXPECT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerModes));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(opened, "CYkModeListDlg");
}

TEST_F(SubLedgerProgram, ModeDialogsRefuseSetAndFreeAnAccountsMode)
{
    ASSERT_TRUE(Login({"0111"}, [](vo::db::Database& db) {
        // The account starts with OP 0, so it is not yet kept by a sub-ledger mode.
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL) Values('5501','管理费用',5,'0','0','0')");
        // Gives type 2 the name 设备, which the list below must show as 2设备×单位.
        db.Execute("Insert Into SYSCSTAB(CS,CSN,CSNA,CSVAL) Values(9011,2,'设备','0')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    CYkModeEditDlg edit(true, "5501", &db);
    bool stayedOpen = false;
    // Its own scope: a finished script still polling would take the list dialog below.
    {
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& dlg = static_cast<CYkModeEditDlg&>(d);
            // Nothing has been chosen yet, so this OK brings the message and has to leave the
            // dialog open for the second attempt.
            dlg.accept();
            stayedOpen = dlg.isVisible();
            // Index 3 of the combo is stored as K0 2, so the index is not the type number itself.
            dlg.m_pType1->setCurrentIndex(3);
            dlg.m_pUnit->setChecked(true);
            dlg.m_pCredit->setChecked(true);
            dlg.accept();
        }});
        EXPECT_EQ(edit.exec(), QDialog::Accepted);
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(messages, std::vector<std::string>{"核算方式应至少选一！"});
    // Read in order: OP a for an account kept by a mode, K0 2, K1 empty, DW 1 from the unit box
    // and DLF -1 from the credit box.
    EXPECT_EQ(QueryText(&db, "Select OP&'/'&K0&'/'&K1&'/'&DW&'/'&DLF From Subt Where KNO='5501'"),
              "a/2//1/-1");

    CYkModeListDlg list(0, "5501", &db);
    ledgertest::ModalScript listScript({[&](QDialog& d) {
        CYkModeList& rows = static_cast<CYkModeListDlg&>(d).List();
        EXPECT_EQ(rows.GetItemCount(), 1);
        EXPECT_EQ(rows.GetItemText(0, 2), QStringLiteral("2设备×单位"));
        EXPECT_EQ(rows.GetItemText(0, 3), QStringLiteral("贷"));
        EXPECT_TRUE(rows.IsCommandAvailable(vo::ui::ID_LIST_DELETE));
        EXPECT_FALSE(rows.IsCommandAvailable(vo::ui::ID_EDIT_PASTE));
        // Deleting frees the account from its mode and does not remove it. The row leaves this
        // list, while the last query still finds 5501, with OP 0 and with K0 and DW empty.
        rows.OnCommand(vo::ui::ID_LIST_DELETE);
        EXPECT_EQ(rows.GetItemCount(), 0);
        d.reject();
    }});
    list.exec();
    EXPECT_TRUE(listScript.Done());
    EXPECT_EQ(QueryText(&db, "Select OP&'/'&K0&'/'&DW From Subt Where KNO='5501'"), "0//");
}

TEST(SubLedgerTemplates, TemplatesMadeElsewhereStandInTheirPlaces)
{
    // The makers are set before a module exists, because its templates are made when it is added.
    // 260 is one the module lists already; 108 is missing from its usual list.
    for (int number : {260, 108}) {
        CYkType::SetTemplateMaker(number, [number] {
            auto made = std::make_unique<CVoDocTemplate>(309, QStringLiteral("CVoDoc"),
                                                         QStringLiteral("CFormChildFrm"),
                                                         QStringLiteral("CVoFormView"), number, 0);
            made->AddEntry(0, "第" + std::to_string(number), "", 1, "0101", 0);
            return made;
        });
    }
    std::vector<int> numbers;
    {
        CShellApp app;
        auto* module = static_cast<CYkType*>(app.AddModule(std::make_unique<CYkType>()));
        // The numbers are copied out while the application lives, so nothing refers to its
        // templates after this block.
        for (CVoDocTemplate* t : module->Templates())
            numbers.push_back(t->GetTemplateNumber());
    }
    // The makers are kept outside the application and outlast it. Empty ones take these two back,
    // so that modules made in later tests get their usual templates.
    CYkType::SetTemplateMaker(260, {});
    CYkType::SetTemplateMaker(108, {});
    // The replaced 260 keeps its place after 102, and 108 comes between 261 and 109.
    EXPECT_EQ(numbers, (std::vector<int>{100, 101, 102, 260, 107, 106, 261, 108, 109}));
}

TEST_F(SubLedgerProgram, TheUnitListAddsUnitsUntilCancelledPadsTheirCodesAndRefusesAnEmptyName)
{
    ASSERT_TRUE(Login({"0111"}));
    vo::db::Database& db = *app.GetYearDatabase();
    std::vector<std::string> rows;
    {
        // Fills both fields and presses OK. Whether the editor closed is left to the caller, since
        // one of the uses below must be refused.
        const auto type = [](CYkDwEditDlg& dlg, const char* code, const char* name) {
            dlg.m_pCode->setText(QString::fromUtf8(code));
            dlg.m_pName->setText(QString::fromUtf8(name));
            dlg.accept();
        };
        // The steps nest. The list's handler is still inside its New command while the editor's
        // handlers and the final Cancel run, so they are queued behind it although it finishes
        // last.
        ledgertest::ModalScript script({
            [&](QDialog& d) {
                auto& list = dynamic_cast<CYkDwListDlg&>(d);
                EXPECT_TRUE(list.CodeLengthCombo()->isEnabled());
                // New goes on to another unit after each OK and returns when the third editor is
                // cancelled, so the rows read next already include both units.
                list.List().OnCommand(vo::ui::ID_LIST_NEW);
                for (int i = 0; i < list.List().GetItemCount(); ++i)
                    rows.push_back(list.List().GetItemText(i, 0).toStdString() + " " +
                                   list.List().GetItemText(i, 1).toStdString());
                d.reject();
            },
            [&](QDialog& d) {
                auto& edit = dynamic_cast<CYkDwEditDlg&>(d);
                EXPECT_EQ(edit.m_pCode->text(), QStringLiteral("001"));
                // Outside the opening mode a unit has no amount to enter.
                EXPECT_FALSE(edit.m_pAmount->isEnabled());
                // An empty name is refused and the editor stays. With a name, 7 is stored as 007,
                // padded to the three digits of a unit code, and the next code offered is 008.
                type(edit, "7", "");
                EXPECT_TRUE(edit.isVisible());
                type(edit, "7", "一分厂");
            },
            [&](QDialog& d) {
                // Reopened after each OK with the next code.
                auto& edit = dynamic_cast<CYkDwEditDlg&>(d);
                EXPECT_EQ(edit.m_pCode->text(), QStringLiteral("008"));
                type(edit, "8", "二分厂");
            },
            ledgertest::ModalScript::Cancel(),
        });
        EXPECT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerUnits));
        EXPECT_TRUE(script.Done());
    }
    // The one message comes from the empty name; storing a unit and cancelling the editor say
    // nothing.
    EXPECT_EQ(messages, std::vector<std::string>{"名称不能为空！"});
    EXPECT_EQ(rows, (std::vector<std::string>{"007 一分厂", "008 二分厂"}));
    EXPECT_EQ(QueryLong(&db, "Select Count(*) From YKDW"), 2);
}

TEST_F(SubLedgerProgram, WithoutTheSetUpRightTheUnitListOnlyShowsAndPicks)
{
    ASSERT_TRUE(Login({"0101"}, [](vo::db::Database& db) {
        db.Execute("Insert Into YKDW(KNO,NA,Path) Values('001','一分厂','')");
        db.Execute("Insert Into YKDW(KNO,NA,Path) Values('002','二分厂','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    {
        // Opened for looking and not for picking: with the right missing, even Open is off. The
        // picker below differs in its first argument alone.
        CYkDwListDlg plain(false, "002", &db);
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& list = dynamic_cast<CYkDwListDlg&>(d);
            EXPECT_FALSE(list.CodeLengthCombo()->isEnabled());
            EXPECT_FALSE(list.List().IsCommandAvailable(vo::ui::ID_LIST_NEW));
            EXPECT_FALSE(list.List().IsCommandAvailable(vo::ui::ID_LIST_DELETE));
            EXPECT_FALSE(list.List().IsCommandAvailable(vo::ui::ID_LIST_OPEN));
            d.reject();
        }});
        plain.exec();
        EXPECT_TRUE(script.Done());
    }
    CYkDwListDlg picker(true, "002", &db);
    {
        ledgertest::ModalScript pick({[&](QDialog& d) {
            EXPECT_TRUE(dynamic_cast<CYkDwListDlg&>(d).List().IsCommandAvailable(vo::ui::ID_LIST_OPEN));
            d.accept();
        }});
        // The handler presses OK without selecting a row. The unit returned is therefore the one
        // whose code was passed to the constructor, 002.
        ASSERT_EQ(picker.exec(), QDialog::Accepted);
        EXPECT_TRUE(pick.Done());
    }
    EXPECT_EQ(picker.m_unit.KNO, "002");
    EXPECT_EQ(picker.m_unit.NA, "二分厂");
}

TEST_F(SubLedgerProgram, TheUnitListsOpeningModeShowsSidesAndStoresACreditAsEntered)
{
    ASSERT_TRUE(Login({"0111"}, [](vo::db::Database& db) {
        // 5502 is kept by unit alone, so a unit has one opening balance here and no project has to
        // be named.
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,K0,K1,DW,DLF) "
                   "Values('5502','项目支出',5,'a','0','0','','','1',1)");
        db.Execute("Insert Into YKDW(KNO,NA,Path) Values('001','一分厂','')");
        db.Execute("Insert Into YKDW(KNO,NA,Path) Values('002','二分厂','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    CYkDwListDlg dlg(false, "002", &db);
    // Set before exec, so that the list comes up with the side and amount columns and the total.
    dlg.SetBalanceMode("5502", "", "");
    std::vector<std::string> shown;
    ledgertest::ModalScript script({
        [&](QDialog& d) {
            auto& list = dynamic_cast<CYkDwListDlg&>(d);
            // Modify opens the editor for the row of 002, the code given to the constructor. The
            // call returns after the second handler's OK, so the rows are read with the new
            // balance.
            list.List().OnCommand(vo::ui::ID_LIST_MODIFY);
            // Columns 2 and 3 are side and amount. Unit 001 has no opening and gives an empty
            // text.
            for (int i = 0; i < list.List().GetItemCount(); ++i)
                shown.push_back(list.List().GetItemText(i, 2).toStdString() +
                                list.List().GetItemText(i, 3).toStdString());
            shown.push_back(list.TotalText()->text().toStdString());
            d.reject();
        },
        [&](QDialog& d) {
            auto& edit = dynamic_cast<CYkDwEditDlg&>(d);
            EXPECT_TRUE(edit.m_pAmount->isEnabled());
            // Index 1 is the credit side. With -50 the entry turns round: it is listed as 借50.00
            // and stored with F 1 and a positive MY.
            edit.m_pSide->setCurrentIndex(1);
            edit.m_pAmount->setText(QStringLiteral("-50"));
            edit.accept();
        },
    });
    dlg.exec();
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(messages.empty()) << messages.front();
    // 贷 -50 is a debit of 50.
    EXPECT_EQ(shown, (std::vector<std::string>{"", "借50.00", "年初余额合计：借50.00"}));
    EXPECT_EQ(QueryText(&db, "Select F&'/'&MY&'/'&DW From PM Where Cer=''"), "1/50.0/002");
}

TEST_F(SubLedgerProgram, AnOpeningTotalThatIsNoAmountShowsTheSumSentenceInPlaceOfTheFigure)
{
    // Two openings of 5501, each an amount, their sum none: one per project and unit.
    ASSERT_TRUE(Login({"0111"}, [](vo::db::Database& db) {
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,K0,K1,DW,DLF) "
                   "Values('5501','管理费用',5,'a','0','0','3','','1',1)");
        // Project and unit differ between the two lines, so either list shows two rows of
        // 9,000,000,000,000.00, which fit. Only their total of 18,000,000,000,000 does not, and
        // the rows must stay readable beside the sentence.
        for (const auto& [project, unit] : {std::pair{"301", "001"}, std::pair{"302", "002"}}) {
            db.Execute("Insert Into PRG(KNO,NA,UN) Values(?,'工程','')", vo::db::kFailOnError,
                       std::vector<vo::db::Value>{std::string(project)});
            db.Execute("Insert Into YKDW(KNO,NA,Path) Values(?,'分厂','')", vo::db::kFailOnError,
                       std::vector<vo::db::Value>{std::string(unit)});
            db.Execute(
                "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                "Values('20240101','',0,'期初','5501',?,'',?,1,9000000000000,0,'4','01','','0','0','0')",
                vo::db::kFailOnError, std::vector<vo::db::Value>{std::string(project), std::string(unit)});
        }
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    struct Case {
        const char* list;
        // Makes the dialog already in its opening mode, so that the loop can run both lists
        // through one handler.
        std::function<std::unique_ptr<QDialog>()> make;
        // The total as the dialog shows it.
        std::function<std::string(QDialog&)> total;
        const char* expected;
    };
    const Case cases[] = {
        {"units",
         [&] {
             auto dlg = std::make_unique<CYkDwListDlg>(false, "001", &db);
             dlg->SetBalanceMode("5501", "", "");
             return std::unique_ptr<QDialog>(std::move(dlg));
         },
         [](QDialog& d) { return dynamic_cast<CYkDwListDlg&>(d).TotalText()->text().toStdString(); },
         "年初余额合计：金额合计超出范围！"},
        {"projects",
         [&] {
             auto dlg = std::make_unique<CYkPrgListDlg>("3", 0, &db);
             dlg->SetBalanceMode("5501", 0, "", "");
             return std::unique_ptr<QDialog>(std::move(dlg));
         },
         [](QDialog& d) {
             auto& list = dynamic_cast<CYkPrgListDlg&>(d);
             // This dialog has separate fields for side and amount. The bar keeps them apart, so
             // the expected text also shows that the side is empty when there is no figure.
             return list.TotalSide()->text().toStdString() + "|" + list.TotalAmount()->text().toStdString();
         },
         "|金额合计超出范围！"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> dlg = c.make();
        std::vector<std::string> shown;
        ledgertest::ModalScript script({[&](QDialog& d) {
            // Finds the list in either dialog without knowing its class. If there were none, no
            // rows would be added and the comparison below would fail.
            auto* list = d.findChild<CVoListCtrl*>();
            for (int i = 0; list && i < list->GetItemCount(); ++i)
                shown.push_back(list->GetItemText(i, 3).toStdString());
            shown.push_back(c.total(d));
            d.reject();
        }});
        dlg->exec();
        EXPECT_TRUE(script.Done()) << c.list;
        // The sentence stands in the total's place; it must not come up as a message box as well.
        EXPECT_TRUE(messages.empty()) << c.list;
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"9,000,000,000,000.00", "9,000,000,000,000.00", c.expected}))
            << c.list;
    }
}

TEST_F(SubLedgerProgram, TheProjectListAddsSubjectsPaddedToTheLevelAndGoesDownAndBack)
{
    ASSERT_TRUE(Login({"0111"}, [](vo::db::Database& db) {
        // A stored subject begins with the digit of its type: 001 is code 01 of type 0. In the
        // list the type is left out.
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('001','甲工程','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    std::vector<std::string> seen;
    {
        // Fills both fields and presses OK; the caller checks whether the editor closed.
        const auto type = [](CYkPrgEditDlg& dlg, const char* code, const char* name) {
            dlg.m_pCode->setText(QString::fromUtf8(code));
            dlg.m_pName->setText(QString::fromUtf8(name));
            dlg.accept();
        };
        ledgertest::ModalScript script({
            [&](QDialog& d) {
                auto& list = dynamic_cast<CYkPrgListDlg&>(d);
                EXPECT_EQ(list.List().GetItemCount(), 1);
                list.List().clearSelection();
                // Returns after three editors: the refused 0 and the accepted 7 share the first,
                // and the next is cancelled. The walk below therefore starts from a list that
                // already holds 07.
                list.NewCode();
                // Down into 01: the next level has its two digits.
                list.List().clearSelection();
                list.List().FindAndSelect(QStringLiteral("01"), false);
                list.Open();
                seen.push_back(list.ParentEdit()->text().toStdString());
                seen.push_back(list.LevelCombo()->currentText().toStdString());
                // Goes up again before the codes are read, so the rows listed are those of the
                // first level and not the empty level under 01.
                list.Back();
                for (int i = 0; i < list.List().GetItemCount(); ++i)
                    seen.push_back(list.List().GetItemText(i, 0).toStdString());
                d.reject();
            },
            [&](QDialog& d) {
                auto& edit = dynamic_cast<CYkPrgEditDlg&>(d);
                EXPECT_EQ(edit.m_pCode->text(), QStringLiteral("02"));
                // 0 is not accepted as a code and the editor stays open. 7 is then padded to the
                // two digits of the level.
                type(edit, "0", "乙工程");
                EXPECT_TRUE(edit.isVisible());
                type(edit, "7", "乙工程");
            },
            ledgertest::ModalScript::Cancel(),
        });
        EXPECT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerProjects));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(messages, std::vector<std::string>{"代码不合适!"});
    // The first two entries were taken one level down, where the parent is shown as (01)甲工程 and
    // the level as 2. The last two are the rows after going back.
    EXPECT_EQ(seen, (std::vector<std::string>{"(01)甲工程", "2", "01", "07"}));
    // With 001 left out, the added subject remains: type 0 and code 07 make 007.
    EXPECT_EQ(QueryText(&db, "Select Max(Rtrim(KNO)&Rtrim(NA)) From PRG Where KNO<>'001'"), "007乙工程");
}

TEST_F(SubLedgerProgram, TheCaptionLettersOfTheProjectAndUnitDialogsReachTheirFields)
{
    ASSERT_TRUE(Login({"0111"}, [](vo::db::Database& db) {
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('301','甲工程','')");
        db.Execute("Insert Into YKDW(KNO,NA,Path) Values('001','一分厂','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    CYkPrgListDlg projects("3", 0, &db);
    CYkDwListDlg units(false, "001", &db);
    CYkDwEditDlg unit(true, "", &db);
    // The three dialogs are of different classes, so the casts give the list one element type.
    for (QDialog* dlg : {static_cast<QDialog*>(&projects), static_cast<QDialog*>(&units), static_cast<QDialog*>(&unit)}) {
        // A dialog has to be shown and active for its caption letters to work and for its fields
        // to take the focus.
        vo::test::ShowActive(dlg);
        // A caption with a letter but no buddy would have no field to pass the focus to, so such
        // labels are reported by their text first.
        for (QLabel* label : dlg->findChildren<QLabel*>())
            EXPECT_FALSE(label->buddy() == nullptr && vo::test::MnemonicOf(label->text()) != QChar())
                << label->text().toStdString();
        vo::test::ExpectMnemonicsReachTheirFields(dlg, dlg->metaObject()->className());
        // Closed before the next one is shown, so that one dialog at a time takes the keys.
        dlg->reject();
    }
}

TEST_F(SubLedgerProgram, TheProjectPickerReturnsALowestSubjectAndOpensAParent)
{
    ASSERT_TRUE(Login({"0101"}, [](vo::db::Database& db) {
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('301','甲工程','')");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('30101','一标段','')");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('302','乙工程','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    CYkPrgListDlg dlg("3", 1, &db);
    dlg.AllowTypeChange(false);
    ledgertest::ModalScript script({[&](QDialog& d) {
        auto& list = dynamic_cast<CYkPrgListDlg&>(d);
        EXPECT_FALSE(list.TypeCombo()->isEnabled());
        EXPECT_FALSE(list.List().IsCommandAvailable(vo::ui::ID_LIST_NEW));
        // 01 has a child: OK opens it.
        d.accept();
        EXPECT_TRUE(d.isVisible());
        // The first OK has gone down to the children of 301 and left the dialog open; row 0 is now
        // the stored 30101, shown without its type digit.
        EXPECT_EQ(list.List().GetItemText(0, 0), QStringLiteral("0101"));
        // 0101 has no children, so this OK closes the dialog with it. The code is returned as
        // listed, without the leading 3.
        d.accept();
    }});
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(dlg.PickedCode(), "0101");
}

TEST_F(SubLedgerProgram, OpeningBalancesByFirstProjectLoopThroughThePickAndTheBalanceList)
{
    ASSERT_TRUE(Login({"0111", "0112"}, [](vo::db::Database& db) {
        // 5501 has one dimension, the first project of type 3. The pick therefore needs no second
        // project and no unit.
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,K0,K1,DW,DLF) "
                   "Values('5501','管理费用',5,'a','0','0','3','','',1)");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('301','甲工程','')");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('302','乙工程','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    EXPECT_TRUE(Enabled(setupcmd::SubLedgerOpeningByProject0));
    std::vector<std::string> seen;
    {
        // Four steps for three dialogs: the pick, the project list, the editor opened from within
        // the list's handler, and the pick once more after the list is closed.
        ledgertest::ModalScript script({
            [&](QDialog& d) {
                auto& pick = dynamic_cast<CYkInitBalanceDlg&>(d);
                pick.m_pAccount->setText(QStringLiteral("5501"));
                // The entered dimension and those the account does not keep stay off.
                seen.push_back(std::string(pick.m_pCode[0]->isEnabled() ? "on" : "off") +
                               (pick.m_pPick[1]->isEnabled() ? "on" : "off"));
                d.accept();
            },
            [&](QDialog& d) {
                auto& list = dynamic_cast<CYkPrgListDlg&>(d);
                // The type was not chosen by the user; it comes from the K0 of the account.
                EXPECT_EQ(list.Type(), 3);
                list.List().clearSelection();
                list.List().FindAndSelect(QStringLiteral("02"), false);
                // In this mode OK on a subject without children opens the editor and the list
                // stays, so the rows can be read after it.
                d.accept(); // a lowest subject opens its opening balance
                for (int i = 0; i < list.List().GetItemCount(); ++i)
                    seen.push_back(list.List().GetItemText(i, 2).toStdString() +
                                   list.List().GetItemText(i, 3).toStdString());
                seen.push_back(list.TotalSide()->text().toStdString() +
                               list.TotalAmount()->text().toStdString());
                d.reject();
            },
            [&](QDialog& d) {
                auto& edit = dynamic_cast<CYkPrgEditDlg&>(d);
                EXPECT_TRUE(edit.m_pAmount->isVisible());
                // Index 1 is credit, so 80 is stored with F -1 and a positive MY, and listed as
                // 贷80.00.
                edit.m_pSide->setCurrentIndex(1);
                edit.m_pAmount->setText(QStringLiteral("80"));
                edit.accept();
            },
            ledgertest::ModalScript::Cancel(), // the pick again ends the command
        });
        EXPECT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerOpeningByProject0));
        EXPECT_TRUE(script.Done());
    }
    ASSERT_TRUE(messages.empty()) << messages.front();
    // In order: the two disabled fields, the empty balance of 01, the new balance of 02 and the
    // total, which equals the single balance.
    EXPECT_EQ(seen, (std::vector<std::string>{"offoff", "", "贷80.00", "贷80.00"}));
    EXPECT_EQ(QueryText(&db, "Select KNO0&'/'&F&'/'&MY From PM Where Cer=''"), "302/-1/80.0");
}

TEST_F(SubLedgerProgram, ModifyAndOpenBothEnterTheOpeningOfALowestSubject)
{
    ASSERT_TRUE(Login({"0111", "0112"}, [](vo::db::Database& db) {
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,K0,K1,DW,DLF) "
                   "Values('5501','管理费用',5,'a','0','0','3','','',1)");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('301','甲工程','')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    CYkPrgListDlg dlg("3", 0, &db);
    dlg.SetBalanceMode("5501", 0, "", "");
    std::vector<std::string> seen;
    // One handler for both editors. It notes whether the amount shows, the side's caption and
    // whether the name is locked, then rejects, so that the second editor opens on unchanged data.
    const auto balance = [&](QDialog& d) {
        auto& edit = dynamic_cast<CYkPrgEditDlg&>(d);
        seen.push_back((edit.m_pAmount->isVisible() ? "amount " : "plain ") +
                       edit.SideLabel()->text().toStdString() + (edit.m_pName->isReadOnly() ? " fixed" : ""));
        d.reject();
    };
    ledgertest::ModalScript script({[&](QDialog& d) {
                                        auto& list = dynamic_cast<CYkPrgListDlg&>(d);
                                        list.List().clearSelection();
                                        list.List().FindAndSelect(QStringLiteral("01"), false);
                                        // Both commands act on the row selected above, and each
                                        // waits until balance has closed its editor. The order of
                                        // the steps thus stays list, editor, editor.
                                        list.List().OnCommand(vo::ui::ID_LIST_MODIFY);
                                        list.List().OnCommand(vo::ui::ID_LIST_OPEN);
                                        d.reject();
                                    },
                                    balance, balance});
    dlg.exec();
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(messages.empty()) << messages.front();
    // The two entries must be equal: either way leads to the amount editor, with the name not open
    // to change.
    EXPECT_EQ(seen, (std::vector<std::string>{"amount 余额方向： fixed", "amount 余额方向： fixed"}));
}

TEST_F(SubLedgerProgram, ACopiedSubjectIsPastedUnderTheShownParentWithItsChildren)
{
    ASSERT_TRUE(Login({"0111"}, [](vo::db::Database& db) {
        // 301 has one child and 302 none, so the copy brings two subjects and cannot collide with
        // codes already under 302.
        for (const char* row : {"('301','甲工程','')", "('30101','一标段','')", "('302','乙工程','')"})
            db.Execute(std::string("Insert Into PRG(KNO,NA,UN) Values") + row);
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    CYkPrgListDlg dlg("3", 0, &db);
    ledgertest::ModalScript script({[&](QDialog& d) {
        auto& list = dynamic_cast<CYkPrgListDlg&>(d);
        EXPECT_FALSE(list.List().IsCommandAvailable(vo::ui::ID_EDIT_CUT));
        list.List().clearSelection();
        list.List().FindAndSelect(QStringLiteral("01"), false);
        // False copies instead of cutting, so 301 and its child stay where they are.
        list.CutCopyCodes(false);
        list.List().clearSelection();
        list.List().FindAndSelect(QStringLiteral("02"), false);
        // Goes into 302 although it has no children yet, because the paste takes the parent shown
        // at that moment as its target.
        list.Open();
        list.PasteCodes();
        d.reject();
    }});
    dlg.exec();
    EXPECT_TRUE(script.Done());
    ASSERT_TRUE(messages.empty()) << messages.front();
    // The type digit and two digits per level give the lengths: 302 has 3, the copy of 301 under
    // it 5 and the copied child 7. Three old and two new subjects make 5 rows.
    EXPECT_EQ(QueryLong(&db, "Select Count(*) From PRG Where KNO Like '302*' And Len(Rtrim(KNO))=5"), 1);
    EXPECT_EQ(QueryLong(&db, "Select Count(*) From PRG Where KNO Like '302*' And Len(Rtrim(KNO))=7"), 1);
    EXPECT_EQ(QueryLong(&db, "Select Count(*) From PRG"), 5);
}

TEST_F(SubLedgerProgram, EachBuiltSetUpCommandOpensItsDialogFromTheMenu)
{
    // The single right 0112 is enough for all six commands, the three lists included.
    ASSERT_TRUE(Login({"0112"}));
    const std::pair<int, const char*> cases[] = {
        {setupcmd::SubLedgerProjects, "CYkPrgListDlg"},
        {setupcmd::SubLedgerUnits, "CYkDwListDlg"},
        {setupcmd::SubLedgerModes, "CYkModeListDlg"},
        {setupcmd::SubLedgerOpeningByProject0, "CYkInitBalanceDlg"},
        {setupcmd::SubLedgerOpeningByProject1, "CYkInitBalanceDlg"},
        {setupcmd::SubLedgerOpeningByUnit, "CYkInitBalanceDlg"},
    };
    for (const auto& [id, dialog] : cases) {
        EXPECT_TRUE(Enabled(id)) << id;
        std::string opened;
        // A new script for each command, so Done speaks for this dialog alone and not for an
        // earlier one.
        ledgertest::ModalScript script({[&opened](QDialog& d) {
            opened = d.metaObject()->className();
            d.reject();
        }});
        EXPECT_TRUE(fw->ExecuteCommand(id));
        EXPECT_TRUE(script.Done()) << id;
        EXPECT_EQ(opened, dialog) << id;
    }
}

TEST_F(SubLedgerProgram, SettingsCommandsFollowTheirRights)
{
    // Each command with the right it needs: without that right it is disabled
    // in the popup and its handler opens nothing; with it, it opens its dialog.
    struct Case {
        int id;
        const char* right;
        const char* dialog;
    };
    const Case cases[] = {
        {setupcmd::SubLedgerOpeningByProject0, "0112", "CYkInitBalanceDlg"},
        {setupcmd::SubLedgerOpeningByProject1, "0112", "CYkInitBalanceDlg"},
        {setupcmd::SubLedgerOpeningByUnit, "0112", "CYkInitBalanceDlg"},
        {setupcmd::SubLedgerConvert, "0140", "CYkConvertDlg"},
        {setupcmd::SubLedgerRevoke, "0140", "CYkConvertDlg"},
        {setupcmd::SubLedgerExport, "0141", "CYkDataFileDlg"},
        {setupcmd::SubLedgerLoad, "0141", "CYkDataFileDlg"},
        {setupcmd::SubLedgerReported, "0141", "CYkImportListDlg"},
    };
    // The login starts with other rights; the loop takes away all but 0111 before it looks at a
    // command.
    ASSERT_TRUE(Login({"0111", "0101", "0211", "1201"}));
    QMenu* popup = nullptr;
    for (QAction* action : module->GetSettingsMenu()->actions())
        if (action->text() == QStringLiteral("分项目、单位核算"))
            popup = action->menu();
    ASSERT_NE(popup, nullptr);
    // The popup brings its items up to date when it is about to show, so the signal is sent by
    // hand before the state is read. This checks the item itself, while Enabled asks the command
    // behind it.
    const auto shown = [&](int id) {
        emit popup->aboutToShow();
        for (QAction* action : popup->actions())
            if (action->data().toInt() == id)
                return action->isEnabled();
        ADD_FAILURE() << "no item " << id;
        return false;
    };
    vo::db::Database& db = *app.GetYearDatabase();
    // The export needs the year file's own unit code.
    db.Execute("Update SysTab Set AN='001',NA='一分厂'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Also removes the right granted for the case before, so no command is enabled by a
        // leftover.
        db.Execute("Delete From PWR Where OPNO='101' And PWR<>'0111'");
        // The rights are read again after each change to PWR, before a command is asked for its
        // state.
        ASSERT_TRUE(app.YearFile().LoadRights());
        EXPECT_FALSE(Enabled(c.id));
        EXPECT_FALSE(shown(c.id));
        {
            // The step is there to close a dialog if one comes up by mistake. Since none should,
            // Done has to stay false.
            ledgertest::ModalScript script({[](QDialog& d) { d.reject(); }});
            fw->ExecuteCommand(c.id);
            EXPECT_FALSE(script.Done());
        }
        // Grants exactly the one right in question, so that what follows can be due to nothing
        // else.
        db.Execute("Insert Into PWR(OPNO,PWR) Values('101',?)", vo::db::kFailOnError,
                   std::vector<vo::db::Value>{std::string(c.right)});
        ASSERT_TRUE(app.YearFile().LoadRights());
        EXPECT_TRUE(Enabled(c.id));
        EXPECT_TRUE(shown(c.id));
        std::string opened;
        {
            ledgertest::ModalScript script({[&](QDialog& d) {
                opened = d.metaObject()->className();
                d.reject();
            }});
            // The same command as before, now with its right: it has to report success and bring
            // up the dialog named in the case.
            EXPECT_TRUE(fw->ExecuteCommand(c.id));
            EXPECT_TRUE(script.Done());
        }
        EXPECT_EQ(opened, c.dialog);
    }
}

TEST_F(SubLedgerProgram, TheConversionDialogConvertsAndRevokesAccountAfterAccount)
{
    ASSERT_TRUE(Login({"0140"}, [](vo::db::Database& db) {
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL) Values('5501','管理费用',1,'0','0','0')");
        // The sub-account that the conversion turns into a unit and the revocation brings back.
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL) Values('5501-1','一分厂',2,'0','0','0')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    // Convert mode: a missing account is refused, then 5501 by unit; the dialog stays open.
    bool open = false, comboFollows = false;
    QString caption;
    {
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CYkConvertDlg&>(d);
            caption = dlg.windowTitle();
            EXPECT_EQ(dlg.m_pCombo->count(), 10);
            // No account has been entered yet, so this OK is refused with the first of the two
            // messages and the dialog stays.
            dlg.accept();
            dlg.m_pAccount->setText(QStringLiteral("5501"));
            // The name follows the typed account at once, which tells the user that the account
            // exists before OK is pressed.
            EXPECT_EQ(dlg.m_pName->text(), QStringLiteral("管理费用"));
            dlg.m_pByUnit->setChecked(true);
            // The combo is not needed when converting by unit, so choosing that switches it off.
            comboFollows = !dlg.m_pCombo->isEnabled();
            dlg.accept();
            open = dlg.isVisible();
            d.reject();
        }});
        ASSERT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerConvert));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(caption, QStringLiteral("将会计科目的子目项目化或单位化 ..."));
    EXPECT_TRUE(open);
    EXPECT_TRUE(comboFollows);
    EXPECT_EQ(messages, (std::vector<std::string>{"应指定一个存在的会计科目！", "数据转换完毕！"}));
    // Sub-account 5501-1 has become unit 001 with the same name, and 5501 itself is now kept by
    // unit: OP a, DW 1.
    EXPECT_EQ(QueryText(&db, "Select Rtrim(KNO)&'/'&Rtrim(NA) From YKDW"), "001/一分厂");
    EXPECT_EQ(QueryText(&db, "Select OP&DW From Subt Where KNO='5501'"), "a1");

    // Revoke mode: the unit dimension goes back to a sub-account.
    messages.clear();
    {
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CYkConvertDlg&>(d);
            caption = dlg.windowTitle();
            // The same dialog class serves both commands; when revoking, the combo offers two
            // entries instead of ten.
            EXPECT_EQ(dlg.m_pCombo->count(), 2);
            dlg.m_pAccount->setText(QStringLiteral("5501"));
            // 5501 is not kept by project, so this attempt is refused. The dialog stays open and
            // the revocation by unit is done in the same run.
            dlg.m_pByProject->setChecked(true);
            dlg.accept();
            dlg.m_pByUnit->setChecked(true);
            dlg.accept();
            d.reject();
        }});
        ASSERT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerRevoke));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(caption, QStringLiteral("撤销会计科目的分项目、单位核算模式 ..."));
    EXPECT_EQ(messages, (std::vector<std::string>{"该科目并没有按第1项目核算！", "数据转换完毕！"}));
    // The sub-account is back under its old code and name, with OP 0.
    EXPECT_EQ(QueryText(&db, "Select Rtrim(KNO)&'/'&Rtrim(NA)&'/'&OP From Subt Where KNO Like '5501-*'"),
              "5501-1/一分厂/0");
}

// 报出数据 and 载入报入数据 keep their file part and both of its buttons
// after every message, a refusal or a finished load, so that the next file
// can be chosen; a finished export closes the dialog, Escape the other.
TEST_F(SubLedgerProgram, TheExchangeDialogsKeepTheirFilePartAfterEveryMessage)
{
    ASSERT_TRUE(Login({"0111", "0141"}, [](vo::db::Database& db) {
        db.Execute("Update SysTab Set AN='002',NA='二分厂'");
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,K0,K1,DW,DLF) "
                   "Values('5501','管理费用',1,'a','0','0','3','','',1)");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('301','甲工程','')");
        db.Execute("Insert Into YKDW(KNO,NA,Path) Values('002','二分厂','')");
        // MK 0 leaves the line unreviewed, which is what the first export is refused for. It has
        // no unit and JC 0, which tells it apart from the loaded copy later.
        db.Execute(
            "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
            "Values('20240110','0001',1,'摘要','5501','301','','',1,12.5,2,'0','01','101','0','0','0')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    const QString exported = QString::fromStdString(dir.file("二分厂.ykbb"));
    const QString notOurs = QString::fromStdString(dir.file("别的.ykbb"));
    std::ofstream(notOurs.toStdString()) << "不是数据文件";
    // The file part whole: its name field and its two buttons.
    const auto whole = [](CYkDataFileDlg& dlg) {
        // Qt's own file dialog gives these names to its name field and button box, so they can be
        // found inside the embedded part.
        auto* name = dlg.m_pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = dlg.m_pFiles->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // findChild returns hidden widgets too, so being found is not enough; the field and the
        // box must also be visible.
        if (!dlg.isVisible() || !name || !box || !name->isVisible() || !box->isVisible())
            return false;
        const QList<QAbstractButton*> buttons = box->buttons();
        return buttons.size() == 2 &&
               std::all_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isVisible(); });
    };
    // The folder typed into the file part's name field and its button
    // clicked (which opens the folder) unless it is open, then the file's
    // name: a file chosen as a user chooses it.
    const auto choose = [](CYkDataFileDlg& dlg, const QString& path) {
        auto* name = dlg.m_pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = dlg.m_pFiles->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // A failed ASSERT in a lambda leaves just the lambda, so the test goes on and the checks
        // after the call report the rest.
        ASSERT_TRUE(name && box);
        // The part has an Open button when loading and a Save button when exporting; the one that
        // exists is used.
        QPushButton* button = box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)
                                                                  : box->button(QDialogButtonBox::Save);
        ASSERT_NE(button, nullptr);
        const QFileInfo file(path);
        // If the part shows another folder, the steps are the folder's path and then the file's
        // name. If the folder is already open, the name is the only step.
        QStringList steps{file.fileName()};
        if (dlg.m_pFiles->directory() != file.absoluteDir())
            steps.prepend(file.absolutePath());
        for (const QString& typed : steps) {
            // The text is entered by key presses and not set directly, so that the file part
            // reacts to it as to typing.
            name->setFocus();
            name->selectAll();
            vo::test::PressKey(name, Qt::Key_Delete);
            vo::test::TypeText(name, typed);
            // Lets the file part take in the text before its button is checked, and again after
            // the click before the next step begins.
            QApplication::processEvents();
            ASSERT_TRUE(button->isVisible() && button->isEnabled()) << typed.toStdString();
            button->click();
            QApplication::processEvents();
        }
    };

    // 报出数据: refused while a line is unreviewed, then done, which closes it.
    bool refusedWhole = false, closed = false;
    {
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CYkDataFileDlg&>(d);
            choose(dlg, exported);
            refusedWhole = whole(dlg);
            // Reviews the line while the dialog is still open, so the second attempt uses the same
            // dialog and file and differs in the mark alone.
            db.Execute("Update PM Set MK='4'");
            choose(dlg, exported);
            closed = !dlg.isVisible();
            // A finished export has closed the dialog already. Rejecting it otherwise keeps a
            // failed check from leaving exec waiting.
            if (d.isVisible())
                d.reject();
        }});
        ASSERT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerExport));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(refusedWhole);
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages, (std::vector<std::string>{"本月以前还有未复核的会计凭证，不能报出数据！",
                                                  "已成功地卸出数据！"}));

    // 载入报入数据: a file that is none refused, the exported one loaded; the
    // dialog stays whole for the next file until Escape.
    messages.clear();
    std::vector<bool> wholeAfter;
    bool escaped = false;
    {
        ledgertest::ModalScript script({[&](QDialog& d) {
            auto& dlg = dynamic_cast<CYkDataFileDlg&>(d);
            // The unusable file comes first: the load of the good one then also shows that the
            // dialog still works after a refusal.
            for (const QString& file : {notOurs, exported}) {
                choose(dlg, file);
                wholeAfter.push_back(whole(dlg));
            }
            // Escape goes to the widget with the focus, as a key press would, or to the dialog
            // itself if nothing has the focus.
            vo::test::PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg,
                               Qt::Key_Escape);
            QApplication::processEvents();
            escaped = !dlg.isVisible();
            if (d.isVisible())
                d.reject();
        }});
        ASSERT_TRUE(fw->ExecuteCommand(setupcmd::SubLedgerLoad));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(wholeAfter, (std::vector<bool>{true, true}));
    EXPECT_TRUE(escaped);
    EXPECT_EQ(messages, (std::vector<std::string>{"不是有效的数据文件！", "已成功地载入数据！"}));
    // The loaded copy has JC 1 and carries unit 002, the exporting file's own code, although the
    // original line had no unit.
    EXPECT_EQ(QueryText(&db, "Select Rtrim(DW)&'/'&MY From PM Where JC='1'"), "002/12.5");
}

TEST_F(SubLedgerProgram, TheExchangeDialogsExportLoadAndManageReportedData)
{
    ASSERT_TRUE(Login({"0111", "0141"}, [](vo::db::Database& db) {
        db.Execute("Update SysTab Set AN='002',NA='二分厂'");
        db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,K0,K1,DW,DLF) Values('5501','管理费用',1,'a','0','0','3','','',1)");
        db.Execute("Insert Into PRG(KNO,NA,UN) Values('301','甲工程','')");
        db.Execute("Insert Into YKDW(KNO,NA,Path) Values('002','二分厂','')");
        // Already reviewed, with MK 4, so the export below goes through at the first attempt.
        db.Execute("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                   "Values('20240110','0001',1,'摘要','5501','301','','',1,12.5,2,'4','01','101','0','0','0')");
    }));
    vo::db::Database& db = *app.GetYearDatabase();
    const QString file = QString::fromStdString(dir.file("二分厂_01.ykbb"));
    // Export: the panel shows the year file's unit; both boxes cannot go off.
    {
        CYkDataFileDlg dlg(false, &db, QString());
        ledgertest::ModalScript script({[&](QDialog& d) {
            EXPECT_EQ(dlg.m_pCode->text(), QStringLiteral("002"));
            EXPECT_TRUE(dlg.m_pCode->isReadOnly());
            dlg.m_pMonth->setCurrentIndex(0);
            // Setting the index in code does not send activated, so the signal is sent by hand to
            // make the dialog react as to a user's choice.
            emit dlg.m_pMonth->activated(0);
            dlg.m_pOwn->setChecked(true);
            dlg.m_pReported->setChecked(false);
            // With the other box off, this click would leave neither on. The box has to be on
            // again afterwards.
            dlg.m_pOwn->click();
            EXPECT_TRUE(dlg.m_pOwn->isChecked());
            // Passes the file straight to the export, without the file part, which has a test of
            // its own.
            EXPECT_TRUE(dlg.RunFile(file));
            d.reject();
        }});
        dlg.exec();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(messages, std::vector<std::string>{"已成功地卸出数据！"});
    // Load: the header of the chosen file is shown; the typed unit takes the lines.
    messages.clear();
    {
        CYkDataFileDlg dlg(true, &db, QString());
        ledgertest::ModalScript script({[&](QDialog& d) {
            // Reads the unit, the month and the kind of data from the file into the panel; the box
            // for own data is then locked, since the file decides it.
            dlg.ShowFileHeader(file);
            EXPECT_EQ(dlg.m_pCode->text(), QStringLiteral("002"));
            EXPECT_EQ(dlg.m_pMonth->currentIndex(), 0);
            EXPECT_TRUE(dlg.m_pOwn->isChecked());
            EXPECT_FALSE(dlg.m_pOwn->isEnabled());
            EXPECT_TRUE(dlg.RunFile(file));
            d.reject();
        }});
        dlg.exec();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(messages, std::vector<std::string>{"已成功地载入数据！"});
    // Amount and quantity both arrive. JC 1 picks the loaded copy, so the original line is not
    // counted here.
    EXPECT_EQ(QueryText(&db, "Select Rtrim(DW)&'/'&MY&'/'&NU From PM Where JC='1'"), "002/12.5/2.0");

    // 965: the unit is marked in January; deleting the month's data empties it.
    messages.clear();
    {
        // Deleting asks a question, and the fixture's handler would answer OK. This one answers
        // Yes until the end of the block and writes to the same list of messages.
        vo::fw::ScopedMessageHandler yes{[this](const QString& text, int) {
            messages.push_back(text.toStdString());
            return vo::fw::msg::IdYes;
        }};
        CYkImportListDlg dlg(&db);
        ledgertest::ModalScript script({[&](QDialog& d) {
            dlg.MonthCombo()->setCurrentIndex(0);
            // Sent by hand, because setting the index alone does not send it and the list would
            // not follow the month.
            emit dlg.MonthCombo()->activated(0);
            CYkImportList& list = dlg.List();
            ASSERT_EQ(list.GetItemCount(), 1);
            EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("√"));
            // The commands act on the selected unit, so it is selected before they are asked for.
            list.SelectItem(0);
            EXPECT_TRUE(list.IsCommandAvailable(CYkImportList::kCmdDeleteMonth));
            EXPECT_FALSE(list.IsCommandAvailable(CYkImportList::kCmdPull)) << "no folder";
            list.OnCommand(CYkImportList::kCmdDeleteMonth);
            // The mark goes at once, without the dialog being opened again. The unit itself stays
            // in the list.
            EXPECT_EQ(list.GetItemText(0, 2), QString());
            d.reject();
        }});
        dlg.exec();
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"真的要删除被选择单位01月的报入数据吗？", "数据删除完毕！"}));
    EXPECT_EQ(QueryLong(&db, "Select Count(*) From PM Where JC='1'"), 0);
    EXPECT_EQ(QueryText(&db, "Select Rtrim(CsVal) From SysCsTab Where CS=9152 And CSN=1000"), "01");

    // 43818 for a unit with a folder pulls from its own account set; a
    // folder without one is named, and the pull ends as reported.
    db.Execute("Update YKDW Set Path='../无此处' Where KNO='002'");
    messages.clear();
    {
        CYkImportListDlg dlg(&db);
        ledgertest::ModalScript script({[&](QDialog& d) {
            CYkImportList& list = dlg.List();
            // The unit now has a folder, and that is what makes the pull available; before, the
            // same command was off.
            list.SelectItem(0);
            ASSERT_TRUE(list.IsCommandAvailable(CYkImportList::kCmdPull));
            list.OnCommand(CYkImportList::kCmdPull);
            d.reject();
        }});
        dlg.exec();
        EXPECT_TRUE(script.Done());
    }
    ASSERT_EQ(messages.size(), 2u);
    // Searching backwards from position 0 tests how the text begins. The rest names a file, so it
    // is not compared.
    EXPECT_EQ(messages.front().rfind("文件“", 0), 0u) << messages.front();
    EXPECT_EQ(messages.back(), "数据汇入完毕！");
}

TEST_F(SubLedgerProgram, TheExchangeCommandsWaitUntilNoDocumentWindowIsOpen)
{
    // 0141 is for the exchange and 0140 for the conversion. With both granted, a disabled command
    // below can only be due to the open window.
    ASSERT_TRUE(Login({"0101", "0114", "0116", "0141", "0140"}));
    CVoMainFrm* frame = CVoMainFrm::CreateMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    const int exchange[] = {setupcmd::SubLedgerExport, setupcmd::SubLedgerLoad, setupcmd::SubLedgerReported};
    // Checked before a window is opened, so the later refusals have something to differ from.
    for (int id : exchange)
        EXPECT_TRUE(Enabled(id)) << id;
    // Any window of the module: the voucher window, opened empty.
    CVoDocTemplate* vouchers = nullptr;
    for (CVoDocTemplate* t : module->Templates())
        if (t->GetTemplateNumber() == 100)
            vouchers = t;
    ASSERT_NE(vouchers, nullptr);
    ASSERT_NE(vouchers->OpenEntry(vouchers->m_entries.front(), 0), nullptr) << (messages.empty() ? "" : messages.front());
    // Lets the window finish opening, so that the application counts it as open.
    QCoreApplication::processEvents();
    ASSERT_TRUE(app.HasOpenDocumentWindow());
    for (int id : exchange) {
        EXPECT_FALSE(Enabled(id)) << id;
        ledgertest::ModalScript script({[](QDialog& d) { d.reject(); }});
        // Checks the handler as well as the state: run directly, the command must still open
        // nothing, so the step stays unused.
        fw->ExecuteCommand(id);
        EXPECT_FALSE(script.Done()) << id;
    }
    // The conversions need no such wait.
    EXPECT_TRUE(Enabled(setupcmd::SubLedgerConvert));
    // Closes the documents while the module and application still exist, and then lets the pending
    // events run before the fixture is taken down.
    for (vo::fw::Document* d : fw->Templates().AllDocuments())
        d->OnCloseDocument();
    QCoreApplication::processEvents();
}

namespace {

// 设置核算模式 and 单位或部门 with one row each: their 新增, 修改 and 删除
// buttons follow the list's commands; with the right 新增 opens the unit editor.
void CheckListButtons(vo::db::Database& db, bool edit)
{
    CYkModeListDlg modes(0, "", &db);
    CYkDwListDlg units(false, "", &db);
    // Holds what the loop needs of either dialog. The buttons stand in the order new, modify,
    // delete, and the pointers refer to the two dialogs above, which outlive the loop.
    struct Dialog {
        CVoDlg* dlg;
        CVoListCtrl* list;
        int buttons[3];
    };
    for (const Dialog& d :
         {Dialog{&modes, &modes.List(),
                 {CYkModeListDlg::kNewButton, CYkModeListDlg::kModifyButton, CYkModeListDlg::kDeleteButton}},
          Dialog{&units, &units.List(),
                 {CYkDwListDlg::kNewButton, CYkDwListDlg::kModifyButton, CYkDwListDlg::kDeleteButton}}}) {
        ledgertest::ModalScript script({[&](QDialog&) {
            const auto button = [&](int i) {
                // The cast gives null if the number belongs to no push button, and the next check
                // stops there before any of them is used.
                return qobject_cast<QPushButton*>(d.dlg->GetDlgItem(d.buttons[i]));
            };
            ASSERT_TRUE(button(0) && button(1) && button(2));
            ASSERT_EQ(d.list->GetItemCount(), 1);
            // Without a selection, New depends on the right alone and Modify is off. Once row 0 is
            // selected, Modify and Delete follow the right as well.
            d.list->clearSelection();
            EXPECT_EQ(button(0)->isEnabled(), edit);
            EXPECT_FALSE(button(1)->isEnabled());
            d.list->SelectItem(0);
            EXPECT_EQ(button(1)->isEnabled(), edit);
            EXPECT_EQ(button(2)->isEnabled(), edit);
            d.dlg->reject();
        }});
        d.dlg->exec();
        EXPECT_TRUE(script.Done());
    }
    // Without the right, New is disabled and a click would open nothing, so the second part is
    // left out.
    if (!edit)
        return;
    // The unit list is run a second time. Its click on New waits until the second handler has
    // closed the editor, and then the list closes itself.
    ledgertest::ModalScript script(
        {[&](QDialog&) {
             qobject_cast<QPushButton*>(units.GetDlgItem(CYkDwListDlg::kNewButton))->click();
             units.reject();
         },
         [](QDialog& d) {
             EXPECT_NE(dynamic_cast<CYkDwEditDlg*>(&d), nullptr);
             d.reject();
         }});
    units.exec();
    EXPECT_TRUE(script.Done());
}

void FillOneModeAndUnit(vo::db::Database& db)
{
    // OP a and DW 1 make this an account kept by unit, so the mode list has a row for it.
    // CheckListButtons counts on exactly one row in each list.
    db.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,DL,DW,DLF) Values('1131','应收账款',1,'a','0','0','1',1)");
    db.Execute("Insert Into YKDW(KNO,NA,Path) Values('001','一分厂','')");
}

} // namespace

TEST_F(SubLedgerProgram, TheModeAndUnitListsShowTheirCommandsAsButtons)
{
    // The rows are added while the year file is made, so both lists find them when they are
    // opened.
    ASSERT_TRUE(Login({"0111"}, FillOneModeAndUnit));
    CheckListButtons(*app.GetYearDatabase(), true);
}

TEST_F(SubLedgerProgram, WithoutTheSetUpRightTheModeAndUnitButtonsStayOff)
{
    ASSERT_TRUE(Login({"0101"}, FillOneModeAndUnit));
    // The same rows with another right, so a button that stays off is off for want of the right
    // and not for want of a row.
    CheckListButtons(*app.GetYearDatabase(), false);
}

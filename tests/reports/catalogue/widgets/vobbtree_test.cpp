/*
 * Starts the program in-process on a temporary year file, logs an operator in and drives the
 * report tree by its commands. Start builds this state and has to succeed before the other helpers
 * are used, as they work on the tree it finds. Run executes a command while a script answers its
 * dialogs, and Items and Selected then give the tree's texts for comparison. Message boxes are
 * replaced by a handler that records the text and returns the answer a test has set.
 */
#include "foundation/clipboard.h"
#include "foundation/dbset.h"
#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "reports/catalogue/bbcatalogrec.h"
#include "reports/catalogue/widgets/bbexchangedlg.h"
#include "reports/catalogue/widgets/vobbtree.h"
#include "reports/data/vobbdata.h"
#include "reports/document/vobbdoc.h"
#include "reports/document/vobbdoctemplate.h"
#include "reports/document/widgets/bbdialogs.h"
#include "reports/widgets/bbdatatype.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/ledger_program.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/reports/report_fixture.h"
#include "testutil.h"
#include "ui/commands.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/maskedit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using ledgertest::ModalScript;
using namespace vo::ui;

// Start stores these as PWR rows of operator 102. The test of the command states leaves out 0304
// on purpose.
const std::vector<std::string> kAllRights{"0301", "0302", "0303", "0304"};

// The program logged in as 102 with the rights given, reports 4, 5 and 6
// in the year file (5 locked with the modify password "ab"), the tree built.
class ReportTreeWindow : public ::testing::Test {
protected:
    // The order matters: modules are added before the program starts, the schema is checked before
    // reports are saved, and rights are loaded before the modules are prepared, after which the
    // tree exists. A failed ASSERT only returns from here, so tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Start(const std::vector<std::string>& rights, const std::string& op = "102")
    {
        fw = std::make_unique<vo::fw::Application>();
        app = std::make_unique<CShellApp>();
        app->AddModule(std::make_unique<CZwDataType>());
        app->AddModule(std::make_unique<CBbDataType>());
        std::filesystem::create_directories(root);
        // A test may call Start twice; without this the second run would find the year file of the
        // first.
        std::filesystem::remove(path);
        frame = ledgertest::StartLedgerProgram(*app, dir, path, {"0301"}, [&rights](vo::db::Database& db) {
            // Operator 102 is removed and entered anew, so that it has the rights passed in and no
            // others.
            db.Execute("Delete From OPR Where OPNO='102'");
            db.Execute("Delete From PWR Where OPNO='102'");
            db.Execute("Insert Into OPR(OPNO,NA,PSD) Values('102','张三','')");
            for (const std::string& right : rights)
                db.Execute("Insert Into PWR(OPNO,PWR) Values('102',?)", vo::db::kFailOnError,
                           std::vector<vo::db::Value>{right});
        });
        ASSERT_NE(frame, nullptr) << testing::PrintToString(messages);
        vo::db::Database& db = *app->GetYearDatabase();
        app->FindModuleType(3)->CheckDataSchema(db);
        for (int n : {4, 5, 6}) {
            CVobbData s = vo::test::BlankSheet(2, 2, "x");
            s.sNa = s.sTableNa = "表" + std::to_string(n);
            if (n == 5)
                s.sWritePsd = "ab";
            ASSERT_TRUE(s.SaveToDatabase(n, "", false, db));
        }
        // The file is opened again, this time as op. The database is therefore fetched anew for
        // the next calls instead of going on with db from above.
        ASSERT_TRUE(app->YearFile().Open(path, op, false, "ykd"));
        app->YearFile().LoadRights();
        app->PrepareModulesAfterLogin(*app->GetYearDatabase());
        tree = dynamic_cast<CBbDataType*>(app->FindModuleType(3))->Tree();
        ASSERT_NE(tree, nullptr);
    }
    // Closes the documents while the program objects still exist. frame keeps its old value, so a
    // test that calls this early has to set it to null before the next Start.
    void TearDown() override
    {
        if (frame)
            frame->CloseAllDocuments();
        fw.reset();
        app.reset();
    }

    // The texts of the tree, depth-first, indented by level.
    std::vector<std::string> Items()
    {
        std::vector<std::string> out;
        // A std::function because the lambda calls itself, which an auto variable does not allow
        // in its own initialiser. The root has depth 0; each level below adds one space, as in "
        // (4)表4".
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            out.push_back(std::string(static_cast<std::size_t>(depth), ' ') + item->text(0).toStdString());
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), 0);
        return out;
    }
    std::string Selected()
    {
        return tree->currentItem() ? tree->currentItem()->text(0).toStdString() : std::string();
    }
    void Select(const std::vector<std::string>& levels) { ASSERT_TRUE(tree->SelectLevels(levels)); }
    // True only when the tree handles the command and leaves it enabled, so a command it does not
    // know counts as disabled too.
    bool Enabled(int nId)
    {
        vo::fw::CommandState state(nId);
        return tree->UpdateCommand(state) && state.IsEnabled();
    }
    // Runs a command with dialogs answered in turn.
    void Run(int nId, std::vector<ModalScript::Step> steps = {})
    {
        ModalScript script(std::move(steps));
        tree->RunCommand(nId);
        // Handles events the command has left in the queue, so that the tree is up to date when
        // the test looks at it.
        QCoreApplication::processEvents();
        EXPECT_TRUE(script.Done()) << nId;
    }
    // Fills one control and confirms the dialog. If the dialog has no such control, it is
    // confirmed as it stands.
    static ModalScript::Step Type(int control, const char* text)
    {
        return [control, text](QDialog& dlg) {
            if (auto* edit = dynamic_cast<CVoDlg&>(dlg).DlgItem<CMaskEdit>(control))
                edit->setText(QString::fromUtf8(text));
            QMetaObject::invokeMethod(&dlg, "accept");
            // A refused entry would keep the dialog open: close it so the test fails, not hangs.
            QPointer<QDialog> open(&dlg);
            QTimer::singleShot(2000, [open] {
                if (open && open->isVisible())
                    open->reject();
            });
        };
    }
    // Answers the password dialog, with the same two-second close as Type. The timer is set before
    // accept here, so it is already running whatever accept does.
    static ModalScript::Step Password(const char* typed)
    {
        return [typed](QDialog& dlg) {
            auto& d = dynamic_cast<CBbPasswordDlg&>(dlg);
            d.Edit()->setText(QString::fromUtf8(typed));
            QPointer<QDialog> open(&dlg);
            QTimer::singleShot(2000, [open] {
                if (open && open->isVisible())
                    open->reject();
            });
            d.accept();
        };
    }

    vo::test::TempDir dir;
    vo::test::EnvGuard home{"HOME", dir.file("home")};
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    // Lies below the HOME directory redirected above. The paste test relies on this being the data
    // root, outside which a year file is not opened.
    std::string root = dir.file("home") + "/岚衡数据/甲";
    std::string path = root + "/2024.ykd";
    std::unique_ptr<vo::fw::Application> fw;
    std::unique_ptr<CShellApp> app;
    CVoMainFrm* frame = nullptr;
    CVobbTree* tree = nullptr;
    std::vector<std::string> messages;
    // The handler reads this on each message, so a test can change the answer between two
    // commands, for example to No for a deletion.
    int answer = vo::fw::msg::IdYes;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return answer;
    }};
};

TEST_F(ReportTreeWindow, AfterLoginTheTabShowsEveryReportAndMonthSubTablesNestInNumericOrder)
{
    ASSERT_NO_FATAL_FAILURE(Start(kAllRights));
    EXPECT_EQ(Items(), (std::vector<std::string>{"我的报表", " (4)表4", " (5)表5", " (6)表6"}));
    EXPECT_EQ(Selected(), "(4)表4");
    Select({"6"});
    Run(CVobbTree::kCmdMonthTables);
    EXPECT_EQ(Selected(), "(6)表6");
    ASSERT_EQ(tree->currentItem()->childCount(), 12);
    // Sorted as text, 10 would come right after 1; at index 9 it proves the numeric order.
    EXPECT_EQ(tree->currentItem()->child(9)->text(0), QStringLiteral("(10)月"));
    Run(CVobbTree::kCmdMonthTables);
    EXPECT_EQ(messages.back(), "该表已有子表！");
    // Sub-tables can have sub-tables: the quarters go below month 3 of report 6, one level deeper
    // than the months.
    Select({"6", "3"});
    Run(CVobbTree::kCmdQuarterTables);
    EXPECT_EQ(Selected(), "(3)月");
    EXPECT_EQ(tree->currentItem()->child(3)->text(0), QStringLiteral("(4)季"));

    // Copy puts the year file and the item's texts on the clipboard.
    Run(ID_EDIT_COPY);
    std::string clip;
    ASSERT_TRUE(GetClipboardText(clip, CVobbTree::kClipboardFormat));
    // The path is needed because a paste may take place in another year file and has to find its
    // source again.
    EXPECT_NE(clip.find(path), std::string::npos);
    EXPECT_NE(clip.find("(3)月"), std::string::npos);
}

TEST_F(ReportTreeWindow, CommandsFollowTheOperatorTheRightsAndTheLevelSelected)
{
    ASSERT_NO_FATAL_FAILURE(Start({"0301", "0302", "0303"}));
    const int always[] = {ID_CALCULATOR, CVobbTree::kCmdRefresh};
    const int needAllRights[] = {CVobbTree::kCmdGroups, CVobbTree::kCmdGroupFormats, CVobbTree::kCmdExport,
                                 CVobbTree::kCmdLoad};
    for (int id : needAllRights)
        EXPECT_FALSE(Enabled(id)) << id; // 0304 is missing
    // One row per selected level. open also stands for modify, delete and copy, which are checked
    // against the same value.
    struct Case {
        std::vector<std::string> levels; // empty: the root
        bool open, create, monthTables, unitTables, cut;
    };
    // Unit tables depend on the PM table, so the expected value is taken from the file instead of
    // being fixed.
    const bool hasPm = TableExists(app->GetYearDatabase(), "PM");
    const Case cases[] = {
        {{}, false, true, false, false, false},
        {{"5"}, true, true, true, hasPm, false},
    };
    for (const Case& c : cases) {
        if (c.levels.empty()) {
            tree->setCurrentItem(tree->topLevelItem(0));
        } else {
            Select(c.levels);
        }
        EXPECT_EQ(Enabled(ID_LIST_OPEN), c.open);
        EXPECT_EQ(Enabled(ID_LIST_MODIFY), c.open);
        EXPECT_EQ(Enabled(ID_LIST_DELETE), c.open);
        EXPECT_EQ(Enabled(ID_EDIT_COPY), c.open);
        EXPECT_EQ(Enabled(ID_LIST_NEW), c.create);
        EXPECT_EQ(Enabled(CVobbTree::kCmdMonthTables), c.monthTables);
        EXPECT_EQ(Enabled(CVobbTree::kCmdUnitTables), c.unitTables);
        EXPECT_EQ(Enabled(ID_EDIT_CUT), c.cut);
    }
    // The structure paste waits for something copied.
    SetClipboardText("", CVobbTree::kClipboardFormat);
    Run(ID_EDIT_COPY);
    EXPECT_TRUE(Enabled(CVobbTree::kCmdPasteStructure));

    // The administrator sees only refresh and the calculator.
    TearDown();
    frame = nullptr;
    // The rights still go to 102; the last argument only changes who logs in.
    ASSERT_NO_FATAL_FAILURE(Start(kAllRights, "101"));
    Select({"5"});
    for (int id : std::initializer_list<int>{ID_LIST_NEW, ID_LIST_OPEN, ID_LIST_MODIFY, ID_LIST_DELETE, ID_EDIT_COPY, ID_EDIT_PASTE,
                   CVobbTree::kCmdMonthTables, CVobbTree::kCmdExport, CVobbTree::kCmdGroups, CVobbTree::kCmdOpenFile})
        EXPECT_FALSE(Enabled(id)) << id;
    for (int id : always)
        EXPECT_TRUE(Enabled(id)) << id;
    // So does the exchange dialog's tree.
    {
        CBbExchangeDlg out(false, *app->GetYearDatabase());
        ASSERT_TRUE(out.Tree()->SelectLevels({"5"}));
        vo::fw::CommandState open(ID_LIST_OPEN);
        vo::fw::CommandState refresh(CVobbTree::kCmdRefresh);
        // Looks at both results, because Enabled would also be false for a command the tree did
        // not handle at all.
        EXPECT_TRUE(out.Tree()->UpdateCommand(open) && !open.IsEnabled());
        EXPECT_TRUE(out.Tree()->UpdateCommand(refresh) && refresh.IsEnabled());
    }
    // The module's New is the tree's: nothing for the administrator.
    app->FindModuleType(3)->NewDocument();
    EXPECT_TRUE(fw->Templates().AllDocuments().empty());
}

TEST_F(ReportTreeWindow, ModifyAndDeleteAskTheModifyPasswordAndTheSelectionMovesOn)
{
    ASSERT_NO_FATAL_FAILURE(Start(kAllRights));
    // Report 5 is locked: a cancelled password changes nothing.
    Select({"5"});
    Run(ID_LIST_MODIFY, {ModalScript::Cancel()});
    Run(ID_LIST_DELETE, {ModalScript::Cancel()});
    EXPECT_EQ(Items().size(), 4U);

    // With the password, report 5 becomes report 9 and is selected there.
    Run(ID_LIST_MODIFY, {Password("ab"), Type(1045, "9")});
    EXPECT_EQ(Items(), (std::vector<std::string>{"我的报表", " (4)表4", " (6)表6", " (9)表5"}));
    EXPECT_EQ(Selected(), "(9)表5");

    // Deleting report 6 selects the one after it; the last, the one before.
    Select({"6"});
    answer = vo::fw::msg::IdNo;
    // Report 6 has no password, so the question is the only thing to answer. With No, the tree
    // keeps its four items.
    Run(ID_LIST_DELETE);
    EXPECT_EQ(messages.back(), "真的要删除此表吗？");
    EXPECT_EQ(Items().size(), 4U);
    answer = vo::fw::msg::IdYes;
    Run(ID_LIST_DELETE);
    EXPECT_EQ(Selected(), "(9)表5");
    // Report 9 is the former 5 and still asks for its password after the renumbering. It is the
    // last one, so the selection goes back to 4.
    Run(ID_LIST_DELETE, {Password("ab")});
    EXPECT_EQ(Items(), (std::vector<std::string>{"我的报表", " (4)表4"}));
    EXPECT_EQ(Selected(), "(4)表4");
}

TEST_F(ReportTreeWindow, AReportOrASubTableStructureIsPastedFromAnotherYearFile)
{
    ASSERT_NO_FATAL_FAILURE(Start(kAllRights));
    // Last year's file beside this one: report 5 with month sub-tables.
    const std::string last = root + "/2023.ykd";
    {
        std::filesystem::copy_file(path, last);
        auto db = vo::db::Database::Open(last);
        db->Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'1','一月','')");
        db->Execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'2','二月','')");
    }
    // The texts from the root down to the copied item, in the form a copy from the tree has; the
    // number in brackets tells which report is meant.
    QStringList rows{QStringLiteral("我的报表"), QStringLiteral("(5)表5")};
    PutClipboardRows(false, QString::fromStdString(last), rows, CVobbTree::kClipboardFormat);
    Run(ID_EDIT_PASTE);
    // Numbers 4 to 6 are taken, so the copy becomes 7 and the next one 8. Its two sub-tables come
    // along.
    EXPECT_EQ(Selected(), "(7)复件_表5");
    ASSERT_EQ(tree->currentItem()->childCount(), 2);
    // Pasting the copy again does not prefix a second time.
    PutClipboardRows(false, QString::fromStdString(path), {QStringLiteral("我的报表"), QStringLiteral("(7)复件_表5")},
                     CVobbTree::kClipboardFormat);
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(Selected(), "(8)复件_表5");

    // The structure of report 5's sub-tables below report 4.
    Select({"4"});
    PutClipboardRows(false, QString::fromStdString(last), rows, CVobbTree::kClipboardFormat);
    // Brings in the sub-tables alone: report 4 keeps its name and stays selected, and no new
    // report appears.
    Run(CVobbTree::kCmdPasteStructure);
    EXPECT_EQ(Selected(), "(4)表4");
    EXPECT_EQ(tree->currentItem()->child(1)->text(0), QStringLiteral("(2)二月"));

    // Outside the data root nothing is opened; a report gone is said so.
    const std::string outside = dir.file("2023.ykd");
    // The same content in another place, so only the location can be the reason for the refusal.
    std::filesystem::copy_file(last, outside);
    PutClipboardRows(false, QString::fromStdString(outside), rows, CVobbTree::kClipboardFormat);
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(messages.back(), "打开源数据库：" + outside + " 失败！");
    PutClipboardRows(false, QString::fromStdString(last), {QStringLiteral("我的报表"), QStringLiteral("(44)无")},
                     CVobbTree::kClipboardFormat);
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(messages.back(), "源报表已不存在！");
    // The root with reports 4, 5 and 6 makes 4; reports 7 and 8 add 2; the sub-tables of 7, of 8
    // and of 4 add 2 each, 12 in all. The two failed pastes have added nothing.
    EXPECT_EQ(Items().size(), 4U + 2U + 2U + 2U + 2U);
}

TEST_F(ReportTreeWindow, AReportSavedFromItsWindowAppearsSelectedAndNewSubTablesOpenNamed)
{
    ASSERT_NO_FATAL_FAILURE(Start(kAllRights));
    Select({"4"});
    // With report 4 selected, New makes a sub-table below it. Control 1049 takes its name, and 1
    // is its number because report 4 has no sub-tables yet.
    Run(ID_LIST_NEW, {Type(1049, "三月")});
    ASSERT_EQ(fw->Templates().AllDocuments().size(), 1U);
    auto* doc = dynamic_cast<CVobbDoc*>(fw->Templates().AllDocuments().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->sSubNo, "1");
    EXPECT_EQ(doc->sheet.sTableNa, "三月");
    ASSERT_TRUE(doc->SaveReport(std::string(), 4));
    // The save comes from the document and not from a tree command through Run, so the queued
    // events have to be handled here before the tree is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(Selected(), "(1)三月");
    EXPECT_EQ(tree->currentItem()->parent()->text(0), QStringLiteral("(4)表4"));
}

} // namespace

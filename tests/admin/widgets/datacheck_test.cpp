/*
 * Checks the data check on two levels. The rules come first: what a formula evaluates to, how
 * theme numbers are kept unique, and how themes are copied and pasted. The dialog that lists the
 * themes with one status each comes after. Each test gets its own database file with the settings
 * and variable tables, and that database is what the rule object and the dialog share. The dialog
 * tests change themes through a separate CDataCheck, so they call Reload before looking at the
 * dialog again.
 */
#include "admin/datacheck.h"
#include "foundation/formulavar.h"
#include "platform/db/database.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using vo::db::Database;

namespace {

class DataCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Database::Create(dir.file("2008.ykd"));
        db->Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        db->Execute(
            "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    }
    // Reads through a new CDataCheck, so the numbers come from the database and not from the
    // object a test has been working with. Callers compare the order too: the themes are expected
    // in ascending number.
    std::vector<int> Numbers()
    {
        std::vector<int> n;
        for (const auto& t : CDataCheck(*db).ReadThemes())
            n.push_back(t.number);
        return n;
    }

    // Declared before db and therefore destroyed after it, so the database is closed before its
    // folder object goes.
    vo::test::TempDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(DataCheckTest, AFailingThemeIsReportedBesideTheOnesThatHold)
{
    CFormulaVarTable vars(0, 0);
    vars.Add(CFormulaVar("#a", "2", CFormulaVar::kNumber, ""));
    // The check is given nothing but the database, so the variable has to be saved there to be
    // found. With #a worth 2, "#a-2" is 0 and holds, while "#a-1" is 1 and fails.
    vars.Save(*db);
    CDataCheck check(*db);
    // The tolerance is tried on both sides of its edge and in both signs: 0.09 still holds, 0.1 no
    // longer does. Text and an unknown variable get a status of their own and do not count as a
    // failed check.
    const struct {
        const char* formula;
        CheckStatus status;
    } cases[] = {
        {"#a-2", kCheckHolds},       {"0.09", kCheckHolds},         {"-0.09", kCheckHolds},
        {"0.1", kCheckFails},        {"-0.1", kCheckFails},         {"#a-1", kCheckFails},
        {"\"abc\"", kCheckNoNumber}, {"#nosuch+1", kCheckNoNumber},
    };
    check.Prepare(2008, 3);
    for (const auto& c : cases)
        EXPECT_EQ(check.Evaluate(c.formula), c.status) << c.formula;
}

TEST_F(DataCheckTest, ThemeNumbersStayUniqueWhenStoredAndRenumbered)
{
    CDataCheck check(*db);
    EXPECT_EQ(check.NextNumber(), 1);
    // True adds a theme; false changes the one whose number is the second argument. An empty
    // string means stored, anything else is the message for the user.
    EXPECT_EQ(check.StoreTheme(true, 0, "3", "三", "a-b"), "");
    EXPECT_EQ(check.StoreTheme(true, 0, "7", "七", "c-d"), "");
    // The next number is the highest plus one, not the first gap: 3 and 7 give 8, not 4.
    EXPECT_EQ(check.NextNumber(), 8);
    EXPECT_EQ(check.StoreTheme(true, 0, "7", "重复", ""), "此序号的主题已存在！");
    EXPECT_EQ(check.StoreTheme(false, 3, "7", "三", "a-b"), "此序号的主题已存在！");
    EXPECT_EQ(Numbers(), (std::vector<int>{3, 7}));
    EXPECT_EQ(check.StoreTheme(false, 3, "8", "三改", "a-b"), "");
    EXPECT_EQ(Numbers(), (std::vector<int>{7, 8}));
    CheckTheme t;
    ASSERT_TRUE(check.ReadTheme(8, t));
    EXPECT_EQ(t.theme, "三改");
    EXPECT_EQ(check.StoreTheme(false, 8, "8", "三改", ""), ""); // same number, new formula
    check.DeleteTheme(7);
    EXPECT_EQ(Numbers(), (std::vector<int>{8}));
}

TEST_F(DataCheckTest, CopiedThemesPasteUnderNewNumbers)
{
    CDataCheck check(*db);
    check.StoreTheme(true, 0, "5", "已有", "1");
    // Lines are taken in pairs, theme then formula, and numbered on from the highest stored: after
    // 5 come 6 and 7. The last formula needs no line feed, though CopyText ends every line with
    // one.
    EXPECT_EQ(check.Paste("A\nx-y\nB\nz"), (std::vector<int>{6, 7}));
    auto themes = check.ReadThemes();
    ASSERT_EQ(themes.size(), 3u);
    EXPECT_EQ(themes[1].theme, "A");
    EXPECT_EQ(themes[1].formula, "x-y");
    EXPECT_EQ(themes[2].theme, "B");
    EXPECT_EQ(themes[2].formula, "z");
    EXPECT_EQ(CDataCheck::CopyText({themes[1], themes[2]}), "A\nx-y\nB\nz\n");
    EXPECT_TRUE(check.Paste("no line feed").empty());
    EXPECT_EQ(check.ReadThemes().size(), 3u);
}

TEST_F(DataCheckTest, OutcomesFollowTheirThemeNumbersAcrossAReload)
{
    // Old numbers, their statuses, then the new numbers. Theme 3 keeps its 3 and theme 5 its 1,
    // theme 4 is new and starts at 0, and the status of the vanished theme 1 is dropped.
    EXPECT_EQ(CDataCheck::CarryStatuses({1, 3, 5}, {2, 3, 1}, {3, 4, 5}), (std::vector<int>{3, 0, 1}));
}

TEST_F(DataCheckTest, DefaultVariablesAreWrittenOnlyWhenThereAreNone)
{
    CDataCheck check(*db);
    check.EnsureDefaultVariables();
    CFormulaVarTable vars(0, 0);
    vars.Load(*db);
    EXPECT_EQ(vars.GetSize(), 3);
    EXPECT_NE(vars.Find("#y"), nullptr);
    // A second call must add nothing; otherwise the reload below would find more than three
    // variables.
    check.EnsureDefaultVariables();
    CFormulaVarTable again(0, 0);
    again.Load(*db);
    EXPECT_EQ(again.GetSize(), 3);
}

// ---- dialog 797 -------------------------------------------------------------------

#include "admin/rootapp.h"
#include "admin/widgets/datacheckdlg.h"

#include <QComboBox>
#include <QPushButton>

TEST_F(DataCheckTest, EvaluatingMarksEachRowAndASelectionLeavesTheOthersAsTheyWere)
{
    CDataCheck check(*db);
    check.StoreTheme(true, 0, "1", "平衡", "1-1");
    check.StoreTheme(true, 0, "2", "不平", "5");
    CRootApp app;
    CDataCheckDlg dlg(app, *db);
    dlg.show();
    ASSERT_EQ(dlg.MonthBox()->count(), 12);
    EXPECT_EQ(dlg.MonthBox()->itemText(0), "1  月");
    EXPECT_EQ(dlg.m_statuses, (std::vector<int>{0, 0}));
    dlg.OnEvaluate();
    EXPECT_EQ(dlg.m_statuses, (std::vector<int>{kCheckHolds, kCheckFails}));

    // If theme 1 were evaluated again it would now give kCheckNoNumber, so its unchanged
    // kCheckHolds proves that only the selected second row was run.
    check.StoreTheme(false, 1, "1", "平衡", "\"x\"");
    check.StoreTheme(false, 2, "2", "不平", "0");
    dlg.List()->Reload(false);
    dlg.List()->SelectItem(1);
    dlg.OnEvaluate();
    EXPECT_EQ(dlg.m_statuses, (std::vector<int>{kCheckHolds, kCheckHolds}));
    EXPECT_EQ(dlg.m_numbers, (std::vector<int>{1, 2}));
}

TEST_F(DataCheckTest, TheCheckIsOfferedOnlyWhileThereIsATheme)
{
    CDataCheck check(*db);
    CRootApp app;
    CDataCheckDlg dlg(app, *db);
    dlg.show();
    // Themes stored before each reload, and whether "S.检测" is offered then.
    const struct {
        bool add;
        bool enabled;
    } steps[] = {{false, false}, {true, true}, {false, false}};
    for (const auto& step : steps) {
        if (step.add)
            check.StoreTheme(true, 0, "1", "平衡", "1-1");
        else
            check.DeleteTheme(1);
        dlg.List()->Reload(false);
        EXPECT_EQ(dlg.RunButton()->isEnabled(), step.enabled) << step.add;
        // Enter runs the check only when it is offered.
        dlg.OnEvaluate();
        EXPECT_EQ(dlg.m_statuses, step.enabled ? std::vector<int>{kCheckHolds} : std::vector<int>{});
    }
}

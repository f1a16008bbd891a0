/*
 * Checks that an account code stays consistent across every table that holds it when accounts are
 * added, renamed, deleted, copied or marked for projects. Each test builds a Chart, a fresh year
 * file with five accounts, and drives CZwSubt rows that are first loaded from the database and
 * then changed. Refusals are read from the messages the file collects, and Snapshot taken before
 * and after shows that a refused change left nothing behind. Codes with a common beginning, such
 * as 1002-1 and 10021, run through the tests to tell sub-accounts from mere neighbours.
 */
#include "ledger/accounts/zwsubt.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

using ledgertest::LedgerFile;
using ledgertest::LinkedModule;

namespace {

// A chart with a bank account split in two, a top-level account whose code
// only begins with 1002, and a module of another subsystem that keeps
// account codes in LINKT.ACC.
struct Chart : LedgerFile {
    Chart()
    {
        // Registers the table and column in which this module keeps account codes, so that
        // renaming and deleting reach LINKT although it is no ledger table.
        app.AddModule(std::make_unique<LinkedModule>(5, "LINKT", "ACC"));
        Run("CREATE TABLE LINKT(ACC CHAR(25))");
        for (const auto& [code, name] : {std::pair{"1001", "现金"},
                                         {"1002", "银行存款"},
                                         {"1002-1", "工行"},
                                         {"1002-2", "建行"},
                                         {"10021", "其他货币资金"}})
            EXPECT_TRUE(AddAccount(code, name));
        // Tests compare the whole message list, so anything reported while the chart was built
        // must not be in it.
        messages.clear();
    }

    // Selector 1 reads the ledger's chart and 0 the chart of the cash journals. The code is the
    // key of the lookup, and exactly one row must be found, or the caller would go on with a blank
    // row.
    CZwSubt Load(const std::string& code, int selector = 1)
    {
        CZwSubt row(selector);
        row.Kno() = code;
        EXPECT_EQ(row.Select(db.get(), 0, 0), 1) << code;
        return row;
    }
    bool Rename(const std::string& from, const std::string& to, int selector = 1)
    {
        // RenameCode needs the row as stored as well as the changed one; the copy differs from it
        // in the code alone.
        const CZwSubt old = Load(from, selector);
        CZwSubt changed(old);
        changed.Kno() = to;
        return changed.RenameCode(db.get(), old, true);
    }
    bool Delete(const std::string& code)
    {
        CZwSubt row = Load(code);
        return row.DeleteRecord(db.get(), true);
    }
    // Every row of the tables an account code reaches, as text.
    std::string Snapshot()
    {
        // Each row becomes one text ending in ";", table after table in a fixed order, so two
        // snapshots are equal only if all the listed columns are. Subt and P0 are sorted because a
        // rename may change the order in which rows come back.
        std::string out;
        for (const char* sql :
             {"Select KNO&'/'&NA&'/'&CLAS&'/'&OP&'/'&FZ From SUBT Order By KNO",
              "Select KNO&'/'&MY&'/'&CER From P0 Order By KNO,CER", "Select HO From Wbt",
              "Select KNO&'/'&MO&'/'&ZO From AST", "Select KNO From PM", "Select ACC From LINKT"})
            for (auto rs = db->Query(sql); !rs.IsEOF(); rs.MoveNext())
                out += rs.GetText(0) + ";";
        return out;
    }
};

} // namespace

TEST(Accounts, AnAccountTakesTheLevelOfItsCodeAndACodeIsHeldOnce)
{
    Chart f;
    // The level follows the hyphens, not the length: 1002-1 is on level 2, while the
    // longer-numbered 10021 is on level 1.
    EXPECT_EQ(f.Load("1002-1").Clas(), 2);
    EXPECT_EQ(f.Load("10021").Clas(), 1);
    EXPECT_FALSE(f.AddAccount("1002-1", "重复"));
    EXPECT_EQ(f.messages, std::vector<std::string>{"产生重码，不能插入！"});
    CZwSubt any(1);
    EXPECT_TRUE(any.IsLowestLevel(f.db.get(), "1002-2"));
    EXPECT_FALSE(any.IsLowestLevel(f.db.get(), "1002"));
    EXPECT_FALSE(any.CodeExists(f.db.get(), "1009"));
}

TEST(Accounts, RenamingACodeCarriesEveryTableThatHoldsItAndItsDescendants)
{
    Chart f;
    f.AddLine("1002-1", 100);
    f.AddLine("10021", 7);
    // From here each table that can hold an account code gets one, mostly that of a sub-account,
    // so the rename of 1002 must also carry its descendants. 10021 is put in P0 and LINKT as the
    // code that must stay.
    f.Run("INSERT INTO Wbt(WNO,NA,HO) VALUES('USD','美元','1002-1')");
    f.Run("INSERT INTO PzMakerKno(Fn,Rn,ZWNO) VALUES(1,1,'1002-2')");
    f.Run("INSERT INTO PM(T,CER,RN,KNO,F,MY,NU) VALUES('20240105','0001',1,'1002-1',1,100,0)");
    f.Run("INSERT INTO AST(KNO,MO,ZO) VALUES('1002-1','1002','1002-2')");
    f.Run("INSERT INTO LINKT(ACC) VALUES('1002-1')");
    f.Run("INSERT INTO LINKT(ACC) VALUES('10021')");

    ASSERT_TRUE(f.Rename("1002", "1009"));

    // 1002 becomes 1009 and 1002-1 becomes 1009-1, also in all three account columns of the asset
    // card. 10021 keeps its code in the chart, in P0 and in LINKT.
    EXPECT_EQ(f.Snapshot(), "1001/现金/1/0/0;10021/其他货币资金/1/0/0;1009/银行存款/1/0/0;1009-1/工行/2/0/0;"
                            "1009-2/建行/2/0/0;10021/7.0/0001;1009-1/100.0/0001;1009-1;"
                            "1009-1/1009/1009-2;1009-1;1009-1;10021;");
    EXPECT_EQ(f.Text("Select ZWNO From PzMakerKno"), "1009-2");
    EXPECT_EQ(CZwSubt::GetWbtName("USD", f.db.get()), "美元");
}

TEST(Accounts, ARenameThatOneTableRefusesChangesNoTable)
{
    Chart f;
    f.Run("DROP TABLE LINKT");
    // Seven characters hold 1002-1, which has six, but not 100299-1, which has eight, so the
    // rename fails in the other module's table.
    f.Run("CREATE TABLE LINKT(ACC CHAR(7))");
    f.Run("INSERT INTO LINKT(ACC) VALUES('1002-1')");
    f.AddLine("1002-1", 100);
    const std::string before = f.Snapshot();
    // 100299-1 does not fit the other module's column: rather than keep the
    // old code there, the whole rename is undone.
    EXPECT_THROW(f.Rename("1002", "100299"), vo::db::DbError);
    // Equality here means that tables already changed before the failure were put back too.
    EXPECT_EQ(f.Snapshot(), before);
}

TEST(Accounts, AnOlderFileWithoutCurrencyTablesStillRenamesAndDeletes)
{
    Chart f;
    f.Run("DROP TABLE Wbt");
    f.AddLine("1002-1", 100);
    ASSERT_TRUE(f.Rename("1002", "1009"));
    // Snapshot reads Wbt, which this file lacks, so the renamed code is read directly.
    EXPECT_EQ(f.Text("Select KNO From P0"), "1009-1");
    EXPECT_TRUE(f.Delete("1001"));
    // Without the table, the lookup of a currency name gives an empty text instead of an error.
    EXPECT_EQ(CZwSubt::GetWbtName("USD", f.db.get()), "");
}

TEST(Accounts, AMoveUnderALowestLevelAccountThatCannotTakeSubAccountsChangesNothing)
{
    struct Case {
        const char* rule;
        const char* setup;
        const char* message;
        bool newAccountAllowed; // a first sub-account typed in takes the postings over
    };
    const Case cases[] = {
        {"quantity", "Update Subt Set FZ='1',FZN='吨' Where KNO='1001'",
         "上级科目“1001”设有数量或外币核算，不能增设下级科目！", false},
        {"project mark", "Update Subt Set OP='a' Where KNO='1001'",
         "上级科目“1001”已被作它用或已按项目或单位核算，不能增设下级科目！", false},
        {"asset card", "Insert Into AST(KNO) Values('1001')",
         "上级科目“1001”已有固定资产卡片，不能增设下级科目！", false},
        {"postings", "Insert Into P0(KNO,CER,MY,F,TT) Values('1001','0001',5,1,'01')",
         "该项为最低级且已被引用，不能在此粘贴！", true},
    };
    // A new Chart for each case keeps one rule's setup from triggering another's message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Chart f;
        f.AddLine("1002-1", 100);
        f.Run(c.setup);
        // Taken after the setup, so that it holds the state the refused rename must leave
        // untouched.
        const std::string before = f.Snapshot();
        EXPECT_FALSE(f.Rename("1002", "1001-1"));
        EXPECT_EQ(f.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(f.Snapshot(), before);

        // The same parent is tried with a typed-in sub-account. Three of the rules refuse this as
        // well; with postings it is allowed, and the line on 1001 moves to 1001-1.
        EXPECT_EQ(f.AddAccount("1001-1", "新子目"), c.newAccountAllowed);
        if (c.newAccountAllowed) {
            EXPECT_EQ(f.Count("Select Count(*) From P0 Where KNO='1001-1'"), 1);
        }
    }
}

TEST(Accounts, AnAccountCannotBeDeletedWhileAnythingRefersToIt)
{
    const std::pair<const char*, const char*> references[] = {
        {"line of a sub-account", "Insert Into P0(KNO,CER,MY,F,TT) Values('1002-1','0001',5,1,'01')"},
        {"currency gain and loss", "Insert Into Wbt(WNO,NA,HO) Values('USD','美元','1002')"},
        {"marked sub-account", "Update Subt Set OP='a' Where KNO='1002-2'"},
        {"sub-ledger line", "Insert Into PM(KNO) Values('1002')"},
        {"asset account", "Insert Into AST(KNO) Values('1002')"},
        {"depreciation account", "Insert Into AST(MO) Values('1002')"},
        {"expense account", "Insert Into AST(ZO) Values('1002')"},
        {"another module", "Insert Into LINKT(ACC) Values('1002-2')"},
    };
    // Each reference alone must block the deletion of 1002, including those that name only one of
    // its sub-accounts.
    for (const auto& [what, sql] : references) {
        SCOPED_TRACE(what);
        Chart f;
        f.Run(sql);
        EXPECT_FALSE(f.Delete("1002"));
        EXPECT_EQ(f.messages, std::vector<std::string>{"“1002”已被引用，不能删除！"});
        // The pattern also matches 10021, so four rows are 1002, its two sub-accounts and that
        // neighbour: nothing was deleted.
        EXPECT_EQ(f.Count("Select Count(*) From Subt Where KNO Like '1002*'"), 4);
    }
    Chart f;
    // A posting on 10021 does not count as a use of 1002, although the codes begin alike.
    f.AddLine("10021", 3);
    EXPECT_TRUE(f.Delete("1002"));
    // Of five accounts 1001 and 10021 remain, so the deletion took both sub-accounts along.
    EXPECT_EQ(f.Count("Select Count(*) From Subt"), 2);
}

TEST(Accounts, CashJournalAccountsFollowIntoTheirOwnLinesOnly)
{
    Chart f;
    ledgertest::CreateCashJournalTables(*f.db);
    // The journals' chart gets codes that the ledger's chart also has, so a rename that mixed up
    // the two would show.
    for (const char* code : {"1001", "1002", "1002-1"})
        ASSERT_TRUE(f.AddAccount(code, "账户", "0", "0", 0));
    f.AddLine("1002-1", 50, "0001", "02", 1, "PX");
    f.AddLine("1002-1", 60); // a ledger line of the like-coded ledger account
    f.Run("INSERT INTO PM(KNO) VALUES('1002')");

    // Selector 0 renames in the journals' chart: XM and PX follow, while the like-coded lines in
    // P0 and PM stay as they are.
    ASSERT_TRUE(f.Rename("1002", "1003", 0));
    EXPECT_EQ(f.Text("Select KNO From PX"), "1003-1");
    EXPECT_EQ(f.Count("Select Count(*) From XM Where KNO Like '1003*'"), 2);
    EXPECT_EQ(f.Text("Select KNO From P0"), "1002-1");
    EXPECT_EQ(f.Text("Select KNO From PM"), "1002");

    // A journal line on 1003-1 would be a reference to the account and block the deletion below.
    f.Run("DELETE FROM PX");
    CZwSubt cash = f.Load("1003", 0);
    EXPECT_TRUE(cash.DeleteRecord(f.db.get(), true)); // PM and AST are the ledger's, not the journals'
}

TEST(Accounts, CopyingASubtreeClearsProjectMarksOnlyInsideTheCopy)
{
    Chart f;
    // A neighbour of the target code 1003, marked in the next step, to catch a clearing that goes
    // by the bare prefix.
    ASSERT_TRUE(f.AddAccount("10030", "相邻科目"));
    f.Run("UPDATE Subt SET OP='a',K0='1' WHERE KNO IN ('1002-1','10030')");
    CZwSubt target(1);
    target.Kno() = "1003";
    // Source and target are the same database here. The subtree of 1002 is copied under 1003, so
    // 1002-1 arrives as 1003-1.
    ASSERT_TRUE(target.PasteAccountSubtree(f.db.get(), f.db.get(), f.Load("1002"), true));
    // The two fields joined read "0", as for an unmarked account, where the source reads "a1".
    EXPECT_EQ(f.Text("Select OP&K0 From Subt Where KNO='1003-1'"), "0");
    EXPECT_EQ(f.Text("Select NA From Subt Where KNO='1003-2'"), "建行");
    // The source and a neighbour whose code only begins with 1003 keep theirs.
    EXPECT_EQ(f.Text("Select OP&K0 From Subt Where KNO='1002-1'"), "a1");
    EXPECT_EQ(f.Text("Select OP&K0 From Subt Where KNO='10030'"), "a1");
}

TEST(Accounts, OnlyAFreeLowestLevelAccountWithoutPostingsIsMarkedForProjects)
{
    Chart f;
    CZwSubt parent = f.Load("1002");
    parent.K0() = "1";
    parent.Dlf() = -1;
    EXPECT_FALSE(parent.SetSubLedgerAccount(f.db.get()));
    EXPECT_EQ(f.messages, std::vector<std::string>{CZwSubt::kNotLowestText});
    // The values were set on the row in memory only; after the refusal the stored account is still
    // unmarked.
    EXPECT_EQ(f.Text("Select OP&K0&DLF From Subt Where KNO='1002'"), "00");

    f.AddLine("1001", 5);
    CZwSubt posted = f.Load("1001");
    EXPECT_FALSE(posted.SetSubLedgerAccount(f.db.get()));
    EXPECT_EQ(f.messages.back(), "对应会计科目已有余额或发生额！");

    CZwSubt leaf = f.Load("1002-1");
    const CZwSubt free = leaf;
    leaf.K0() = "1";
    leaf.Dw() = "1";
    ASSERT_TRUE(leaf.SetSubLedgerAccount(f.db.get()));
    // The fields are joined without separators: OP a, K0 1, K1 empty, DW 1. OP was not set by the
    // caller; marking the account wrote it.
    EXPECT_EQ(f.Text("Select OP&K0&K1&DW From Subt Where KNO='1002-1'"), "a11");
    CZwSubt named(1);
    ASSERT_TRUE(named.LoadSubLedgerAccount("1002-1", f.db.get()));
    // A marked account is named by its path from the top account down, since 工行 alone would not
    // say which account it belongs to.
    EXPECT_EQ(named.Na(), "银行存款/工行");
    CVoDataArray marked;
    EXPECT_EQ(named.ListSubLedgerAccounts(f.db.get(), marked), 1);
    EXPECT_EQ(marked.at(0).m_Texts[CZwSubt::kNa], "银行存款/工行");

    // With sub-ledger lines only the column direction may still change.
    f.Run("INSERT INTO PM(KNO) VALUES('1002-1')");
    f.messages.clear();
    // The stored state serves as the old side of both updates; the update compares it with the
    // changed row to see which settings differ.
    const CZwSubt marked01 = f.Load("1002-1");
    CZwSubt changed = marked01;
    changed.Dlf() = -1;
    EXPECT_TRUE(changed.UpdateSubLedgerSettings(marked01, f.db.get()));
    // The direction change has gone through; adding K1 is a further difference and is refused, so
    // the stored text below gains only the -1 at its end.
    changed.K1() = "1";
    EXPECT_FALSE(changed.UpdateSubLedgerSettings(marked01, f.db.get()));
    EXPECT_EQ(f.Text("Select OP&K0&K1&DW&DLF From Subt Where KNO='1002-1'"), "a11-1");
    EXPECT_FALSE(changed.ClearSubLedgerAccount(f.db.get()));
    // One message comes from the refused update and one from the refused clearing; the allowed
    // change of direction gave none.
    EXPECT_EQ(f.messages, (std::vector<std::string>{CZwSubt::kHasLinesText, CZwSubt::kHasLinesText}));

    // Once the sub-ledger lines are gone, the same clearing succeeds and the fields read as for an
    // unmarked account.
    f.Run("DELETE FROM PM");
    EXPECT_TRUE(changed.ClearSubLedgerAccount(f.db.get()));
    EXPECT_EQ(f.Text("Select OP&K0&K1&DW From Subt Where KNO='1002-1'"), "0");
    (void)free;
}

TEST(Accounts, AnAccountWithSubAccountsKeepsItsKindWhenAGroupTakesQuantities)
{
    Chart f;
    CZwSubt flags(1), common(1);
    // A "1" in flags marks a field to be taken from common and "0" one to leave alone, so all
    // start at "0" and just the two quantity fields are switched on.
    std::fill(flags.m_Texts.begin(), flags.m_Texts.end(), "0");
    flags.m_Texts[CZwSubt::kFz] = "1";
    flags.m_Texts[CZwSubt::kFzn] = "1";
    common.Fz() = "1";
    common.Fzn() = "吨";
    CVoDataArray rows{f.Load("1002"), f.Load("1001")};
    CZwSubt editor(1);
    editor.ApplyCommonValues(f.db.get(), flags, common, rows);
    EXPECT_EQ(f.Text("Select FZ&FZN From Subt Where KNO='1001'"), "1吨");
    // 1002 has sub-accounts, so its FZ stays "0", but the unit 吨 is still stored; 1001, a
    // lowest-level account, takes both.
    EXPECT_EQ(f.Text("Select FZ&FZN From Subt Where KNO='1002'"), "0吨");
}

/*
 * Runs the generator's setup functions on a temporary ledger year file and the inventory file
 * linked to it. The tests build their own GeneratorFile, call the functions through the generator
 * or an open linked connection, and then check return values, the sentences collected in messages,
 * or the tables read back by SQL. Steps inside a test depend on their order, since codes inserted
 * or moved early decide what later calls find. Links are rewritten through SetLinks, which touches
 * the year file, while items, warehouses and settlement accounts live in the linked file.
 */
#include "generator/balancecompare.h"
#include "generator/chsubt.h"
#include "generator/gensetup.h"
#include "generator/linkedfile.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "generator/moneyaccount.h"
#include "ledger/ledgermodule.h"
#include "generator/warehouse.h"
#include "tests/generator/generator_fixture.h"

#include <gtest/gtest.h>

using gentest::GeneratorFile;

namespace {

// Replaces the links of kind 0 and link type rn. Each entry is account, first key and an optional
// second key, so it needs at least two strings: {"6001", "01-01"} is stored with FNO2 empty, and
// FNO3 to FNO5 stay empty throughout.
void SetLinks(GeneratorFile& f, int rn, const std::vector<std::vector<std::string>>& links)
{
    // Deleting first keeps one case's links out of the next; an empty list therefore leaves the
    // type with no links at all.
    f.Run("Delete From PzMakerKno Where Fn=0 And Rn=?", {static_cast<long long>(rn)});
    for (const auto& l : links)
        f.Run("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,?,?,?,?,'','','')",
              {static_cast<long long>(rn), l[0], l[1], l.size() > 2 ? l[2] : std::string()});
}

} // namespace

TEST(LinkCompleteness, OverlapsAreReportedAndTheMostSpecificKeysMustBeCovered)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    GeneratorFile small(0, set);
    const std::string path = small.linkedPath;
    // Link type 1 has one key, the item; type 0 has warehouse and item. In the last case two
    // warehouses times the items 01-01, 01-02 and 02 give six pairs. The link 01/01 covers two of
    // them and 02/02 covers one, so the three pairs listed in the message remain.
    const struct {
        int rn;
        std::vector<std::vector<std::string>> links;
        bool complete;
        std::string message;
    } cases[] = {
        // 01 is an ancestor of 01-01 and 01-02 and drops out of the key list.
        {1, {{"6001", "01-01"}, {"6002", "01-02"}, {"6003", "02"}}, true, "此项数据关联已定义完备！"},
        {1, {{"6001", "01"}, {"6003", "02"}}, true, "此项数据关联已定义完备！"},
        // The later link in account order is named first.
        {1, {{"6001", "01"}, {"6002", "01-02"}}, false, "关联“01-02 ”和“01 ”存在包含关系！"},
        {1, {{"6001", ""}, {"6002", "02"}}, false, "关联“02 ”和“全部 ”存在包含关系！"},
        {1,
         {{"6001", "01-01"}},
         false,
         "数据源文件“" + path + "”中的下列数据项：\n\n\t01-02 \n\t02 \n\t\n\t没有包含在关联表内！"},
        // Per warehouse with every item; a link with empty keys overlaps any other.
        {0, {{"1401", "01", ""}, {"1402", "02", ""}}, true, "此项数据关联已定义完备！"},
        {0, {{"1401", "01", "01"}, {"1402", "", ""}}, false, "关联“全部 全部 ”和“01 01 ”存在包含关系！"},
        {0,
         {{"1401", "01", "01"}, {"1402", "02", "02"}},
         false,
         "数据源文件“" + path +
             "”中的下列数据项：\n\n\t01 02 \n\t02 01-01 \n\t02 01-02 \n\t\n\t没有包含在关联表内！"},
    };
    auto linked = small.Linked();
    for (const auto& c : cases) {
        SetLinks(small, c.rn, c.links);
        small.messages.clear();
        EXPECT_EQ(small.generator.CheckCompleteness(0, c.rn, *linked), c.complete) << c.message;
        // A complete set also reports exactly one sentence, so a caller must not read a message as
        // a failure.
        ASSERT_EQ(small.messages.size(), 1u);
        EXPECT_EQ(small.messages[0], c.message);
    }

    // More than ten uncovered combinations: ten are named, then a mark.
    for (int i = 3; i <= 14; ++i)
        set.items.push_back({(i < 10 ? "0" : "") + std::to_string(i), "存货"});
    // The file is built after twelve items were added to the set. With 01-01, 01-02 and 02 that
    // makes fifteen uncovered keys. The first ten end at 09, so 10 is the first one left out.
    GeneratorFile many(0, set);
    SetLinks(many, 1, {});
    auto manyLinked = many.Linked();
    EXPECT_FALSE(many.generator.CheckCompleteness(0, 1, *manyLinked));
    ASSERT_EQ(many.messages.size(), 1u);
    EXPECT_NE(many.messages[0].find("\t09 \n\t…………\n\t\n\t没有包含在关联表内！"), std::string::npos)
        << many.messages[0];
    EXPECT_EQ(many.messages[0].find("10 "), std::string::npos);
}

TEST(MoneyAccounts, CodesAreProposedCheckedAndMovedWithTheirSettlementLines)
{
    GeneratorFile f;
    auto db = f.Linked();
    // The proposal is the highest stored code plus one, without leading zeros. Gaps are not
    // filled: once 0007 is stored the answer is 8, although 0003 to 0006 are free.
    EXPECT_EQ(NextMoneyAccountCode(*db), "3");
    EXPECT_TRUE(InsertMoneyAccount("0007", "农业银行", "", *db));
    EXPECT_EQ(NextMoneyAccountCode(*db), "8");
    EXPECT_FALSE(InsertMoneyAccount("0007", "重复", "", *db));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From MoneyDir Where KNO='0007'"), 1);

    // A changed code takes the settlement lines along; a taken one changes nothing.
    f.RunLinked("Update MoneyDir Set MNo='X9' Where KNo='0002'");
    // The target code 0007 is taken, so the refusal must come before either table is written: the
    // settlement line and the old name are both checked afterwards.
    EXPECT_FALSE(UpdateMoneyAccount("0002", "0007", "工行", "X9", *db));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From MoneySheet Where KNo='0002'"), 1);
    EXPECT_EQ(f.LinkedText("Select Na From MoneyDir Where KNo='0002'"), "工商银行");
    CThreeStringsArray rows;
    LoadMoneyAccounts(rows, *db);
    // The stored MNo is read back and passed on, because the update writes the value it is given;
    // X9 must survive the change of code.
    const CThreeStrings stored = rows[static_cast<std::size_t>(FindMoneyAccount("0002", rows))];
    EXPECT_TRUE(UpdateMoneyAccount("0002", "0004", "工行", stored.MNo, *db));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From MoneySheet Where KNo='0004'"), 1);
    EXPECT_EQ(f.LinkedText("Select MNo From MoneyDir Where KNo='0004'"), "X9");

    // In use by a settlement line: kept.
    EXPECT_FALSE(DeleteMoneyAccount("0004", *db));
    EXPECT_TRUE(DeleteMoneyAccount("0007", *db));
    rows.clear();
    EXPECT_EQ(LoadMoneyAccounts(rows, *db), 2);
    // An unlisted code yields 0, which is also the index of the first row, so the result alone
    // does not tell a match from a miss.
    EXPECT_EQ(FindMoneyAccount("0009", rows), 0);

    f.RunLinked("Delete From MoneySheet");
    f.RunLinked("Delete From MoneyDir");
    EXPECT_EQ(NextMoneyAccountCode(*db), "1");
    f.RunLinked("Insert Into MoneyDir(KNo,Na,MNo) Values('9999','满','')");
    // The proposal does not grow to five digits. It stays at 9999, which is already taken, so
    // inserting it would be refused like any duplicate.
    EXPECT_EQ(NextMoneyAccountCode(*db), "9999");
}

TEST(Warehouses, CodesMoveWithTheirReferencesAndUsedOnesStay)
{
    GeneratorFile f;
    auto db = f.Linked();
    f.RunLinked("Delete From GdLib");
    f.RunLinked("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(5,10,'','2')");
    f.RunLinked("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(10,0,'','地址')");
    // Warehouse codes have two digits with a leading zero, and an empty table starts at 01. As
    // with the settlement accounts, the next code follows the highest one: 01, 02 and 05 lead to
    // 06.
    EXPECT_EQ(NextWarehouseCode(*db), "01");
    for (const char* code : {"01", "02", "05"})
        ASSERT_TRUE(InsertWarehouse({code, std::string("库") + code, {"甲", "乙"}}, *db));
    EXPECT_EQ(NextWarehouseCode(*db), "06");
    // Asking for two captions gives two entries even though one is stored; the position without a
    // setting gets the placeholder text.
    EXPECT_EQ(WarehouseNoteCaptions(2, *db), (std::vector<std::string>{"地址", "未定义"}));
    EXPECT_FALSE(InsertWarehouse({"02", "重复", {}}, *db));

    f.RunLinked("Update P3 Set CNo='02' Where CNo='2'");
    f.RunLinked("Insert Into BenToZw(CNo,BEN) Values('02','本')");
    // The tie of 02 has to follow the coming change of code, while the tie of 01 is enough to keep
    // that warehouse from being deleted.
    f.RunLinked("Insert Into BenToZw(CNo,BEN) Values('01','本')");
    CKeyedStrings old;
    ASSERT_TRUE(LoadWarehouse("02", old, *db));
    old.code = "02";
    CKeyedStrings moved = old;
    moved.code = "05";
    // The old row says which warehouse to change and the new one carries all values to store. Code
    // 05 exists, so nothing moves and the three document lines keep 02.
    EXPECT_FALSE(UpdateWarehouse(old, moved, *db));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From P3 Where CNo='02'"), 3);
    moved.code = "03";
    // Notes count from zero, so the second note is the one stored in column Nt1.
    moved.notes[1] = "丙";
    EXPECT_TRUE(UpdateWarehouse(old, moved, *db));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From P3 Where CNo='03'"), 3);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From BenToZw Where CNo='03'"), 1);
    EXPECT_EQ(f.LinkedText("Select Nt1 From GdLib Where KNo='03'"), "丙");
    // Positions count from zero in code order: 01, 03, 05.
    EXPECT_EQ(WarehousePosition("03", *db), 1);

    // Document lines and ledger ties both keep a warehouse.
    EXPECT_FALSE(DeleteWarehouse("03", *db));
    EXPECT_FALSE(DeleteWarehouse("01", *db));
    EXPECT_TRUE(DeleteWarehouse("05", *db));

    // Past 99 the first free code is offered; pasting stops when none is left.
    for (int c = 90; c <= 99; ++c)
        InsertWarehouse({std::to_string(c), "库", {}}, *db);
    // The table now holds 01, 03 and 90 to 99. No two-digit code follows 99, so the search falls
    // back to the lowest gap, 02, left by the move to 03.
    EXPECT_EQ(NextWarehouseCode(*db), "02");
    GeneratorFile other;
    auto source = other.Linked();
    std::vector<std::string> refused;
    bool full = false;
    EXPECT_TRUE(PasteWarehouses({"01"}, false, *source, *db, refused, full).empty());
    // Pasting reports full although 02 is still free: pasted rows are not put into gaps below the
    // highest code.
    EXPECT_TRUE(full);
}

TEST(Warehouses, PastedRowsTakeTheNextCodesAndACutLeavesUsedSourcesInPlace)
{
    GeneratorFile target;
    GeneratorFile source;
    auto db = target.Linked();
    auto from = source.Linked();
    // No document line or ledger tie names warehouse 7, so a cut can remove it from the source.
    source.RunLinked("Insert Into GdLib(Kno,Na) Values('7','空库')");
    target.RunLinked("Delete From GdLib");
    target.RunLinked("Insert Into GdLib(Kno,Na) Values('04','四号库')");
    std::vector<std::string> refused;
    // Starts as true so that the later check proves the call itself resets the flag.
    bool full = true;
    // A code without a source row is skipped and uses up no number: after 04, warehouse 01 becomes
    // 05 and 7 becomes 06.
    const auto pasted = PasteWarehouses({"01", "missing", "7"}, true, *from, *db, refused, full);
    EXPECT_EQ(pasted, (std::vector<std::string>{"05", "06"}));
    EXPECT_FALSE(full);
    // Refused lists sources that could not be removed, not rows that failed to paste. Warehouse 01
    // was copied as 05 and still stands in the source because it is in use there.
    EXPECT_EQ(refused, (std::vector<std::string>{"01"}));
    EXPECT_EQ(target.LinkedText("Select Na From GdLib Where KNo='05'"), "一号库");
    EXPECT_EQ(source.LinkedCount("Select Count(*) From GdLib Where KNo='01'"), 1);
    EXPECT_EQ(source.LinkedCount("Select Count(*) From GdLib Where KNo='7'"), 0);
}

TEST(BalanceComparison, LinkedBalancesAreSummedInFenAndGroupedPerAccount)
{
    GeneratorFile f;
    // Puts every sample line into month 01, so that a comparison up to month 1 includes them all.
    f.RunLinked("Update P3 Set TT='01'");
    f.RunLinked("Update MoneySheet Set TT='01'");
    // Two links of 1401: warehouse 01 with item 01, and warehouse 02 with all.
    SetLinks(f, 0, {{"1401", "01", "01"}, {"1401", "02", ""}, {"1402", "", ""}});
    f.AddLine("1401", 2000.10, "0001", "01");
    // Booked in month 02, this line must stay out of the ledger balance up to month 1, which is
    // why 200010 fen is expected and not 200510.
    f.AddLine("1401", 5, "0002", "02");

    const CSourceBalanceQuery q = QuerySourceBalance(0, 0, "01", {"1401", "01", "01", "", "", ""});
    EXPECT_NE(q.sql.find("CNO=?"), std::string::npos);
    EXPECT_EQ(q.values.size(), 5u);
    // A combination without a linked balance gives an empty statement, so callers must test sql
    // before running it. For kind 0 the types run from 0 to 10, and 11 is past the end.
    EXPECT_TRUE(QuerySourceBalance(1, 0, "01", {"1401", "", "", "", "", ""}).sql.empty());
    EXPECT_TRUE(QuerySourceBalance(0, 11, "01", {"1401", "", "", "", "", ""}).sql.empty());

    auto linked = f.Linked();
    const auto rows = BuildBalanceRows(f.generator, 0, 0, 1, *linked);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].account, "1401");
    EXPECT_EQ(rows[0].name, "库存钢材");
    EXPECT_EQ(rows[0].item, "01_01");
    EXPECT_EQ(rows[1].item, "02_全部");
    EXPECT_EQ(rows[0].ledgerFen, 200010);
    // Warehouse 01, items under 01: purchases 1000 + 500, sale -200, stock gain
    // 100, loss -40, cost row -60.
    EXPECT_EQ(rows[0].linkedFen, 130000);
    EXPECT_EQ(rows[1].linkedFen, 80000 - 8000 - 5000);
    // The difference belongs to the account, not to the link. It stands on the first row of the
    // account's group and takes off the linked sums of all its links: 200010 - 130000 - 67000 =
    // 3010 fen, or 30.10.
    EXPECT_TRUE(rows[0].first && rows[0].hasDifference);
    EXPECT_EQ(rows[0].differenceFen, 200010 - 130000 - 67000);
    EXPECT_FALSE(rows[1].first);
    EXPECT_FALSE(rows[1].hasDifference);
    EXPECT_EQ(rows[2].item, "全部_全部");

    // The per-link statement and the grouped reading agree for every link type.
    for (int rn = 0; rn <= 10; ++rn) {
        std::vector<CGenLinkRow> links;
        f.generator.LoadLinks(0, rn, links);
        // Month 12 takes in the whole year. Rows come back in the order LoadLinks delivers, one
        // per link, so both lists can be compared by index.
        const auto built = BuildBalanceRows(f.generator, 0, rn, 12, *linked);
        ASSERT_EQ(built.size(), links.size());
        for (std::size_t i = 0; i < links.size(); ++i) {
            const CSourceBalanceQuery one = QuerySourceBalance(0, rn, "12", links[i]);
            // The statement already sums in fen, so its result is compared with linkedFen without
            // scaling.
            EXPECT_EQ(static_cast<long long>(QueryDouble(linked.get(), one.sql, one.values)), built[i].linkedFen)
                << rn << " " << links[i][0];
        }
    }

    // Settlement receipts of customers: the partner and its descendants.
    const auto receipts = BuildBalanceRows(f.generator, 0, 8, 12, *linked, false);
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].item, "全部");
    EXPECT_FALSE(receipts[0].hasDifference);
}

TEST(BalanceComparison, ABalanceThatIsNoAmountRefusesTheComparisonWithTheSumSentence)
{
    // Links of 1401: warehouse 01 with item 01, and warehouse 02 with all.
    // Each case adds figures of 9,000,000,000,000.00, each an amount, to one
    // sum the sheet shows or compares and that is none.
    const auto stock = [](GeneratorFile& f, const char* warehouse, int side) {
        // Adds one line of 9,000,000,000,000.00 for item 01 in the given warehouse; side goes into
        // F and decides whether the amount counts as plus or minus.
        f.RunLinked("Insert Into P3(Yw,GNo,Rn,PTT,TT,CER,CNo,KNo,MRY,FNO,F,Nu,My,Mym,MyPercent,Mys,Tax) "
                    "Values('0','900001',1,'01','01','',?,'01','入库','',?,0,9000000000000,0,0,0,0)",
                    {std::string(warehouse), static_cast<long long>(side)});
    };
    struct Case {
        const char* sum;
        std::function<void(GeneratorFile&)> prepare;
    };
    // Every case reaches 18,000,000,000,000.00 at a different stage. Two lines in warehouse 01
    // overflow a single link. One line each in 01 and 02 keeps both links within bounds and
    // overflows only their account's sum. In the last case both balances are valid, but 9e12 -
    // (-9e12) is not.
    const Case cases[] = {
        {"the ledger balance",
         [](GeneratorFile& f) {
             f.AddLine("1401", 9e12, "0001");
             f.AddLine("1401", 9e12, "0002");
         }},
        {"the linked balance of one link",
         [&](GeneratorFile& f) {
             stock(f, "01", 1);
             stock(f, "01", 1);
         }},
        {"the linked balances of one account",
         [&](GeneratorFile& f) {
             stock(f, "01", 1);
             stock(f, "02", 1);
         }},
        {"the difference",
         [&](GeneratorFile& f) {
             f.AddLine("1401", 9e12);
             stock(f, "01", -1);
         }},
    };
    for (const Case& c : cases) {
        // A fresh file per case keeps the large figures from adding up across cases, which would
        // hide which sum caused the refusal.
        GeneratorFile f;
        f.RunLinked("Update P3 Set TT='01'");
        SetLinks(f, 0, {{"1401", "01", "01"}, {"1401", "02", ""}});
        c.prepare(f);
        auto linked = f.Linked();
        // Stays empty if nothing is thrown, so a comparison that goes through fails the check
        // below instead of passing unnoticed.
        std::string refused;
        try {
            BuildBalanceRows(f.generator, 0, 0, 1, *linked);
        } catch (const vo::db::DbError& e) {
            refused = e.UserMessage();
        }
        EXPECT_EQ(refused, kSumOutOfBounds) << c.sum;
    }
}

TEST(GeneratorSetup, ADataSourceIsStoredOnlyWhenItsYearFileOpens)
{
    GeneratorFile f;
    const long before = f.Count("Select Count(*) From SysCsTab Where Cs=9130");
    // The path must lead to a year file that opens before anything is written. A failure returns 0
    // with one message and leaves the number of stored settings unchanged.
    EXPECT_EQ(SaveDataSource(f.generator, 0, "/nowhere/*.CHD"), 0);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "数据文件“/nowhere/*.CHD”描述不正确！");
    EXPECT_EQ(f.Count("Select Count(*) From SysCsTab Where Cs=9130"), before);

    const std::string typed = gen::FolderOf(f.linkedPath) + "/*.CHD";
    EXPECT_EQ(SaveDataSource(f.generator, 0, typed), 1);
    // The setting keeps the pattern as typed, not the file it was resolved to. Saving also writes
    // the way back: the linked file receives the ledger's folder with its own pattern.
    EXPECT_EQ(f.Text("Select CsVal From SysCsTab Where Cs=9130 And CsN=0"), typed);
    EXPECT_EQ(f.LinkedText("Select CsVal From SysCsTab Where Cs=0 And CsN=0"),
              gen::FolderOf(f.path) + "/*.ykd");
}

TEST(GeneratorSetup, TheKindInUseIsWrittenOnlyWhenChanged)
{
    GeneratorFile f(2);
    EXPECT_FALSE(SaveKindInUse(f.generator, 2));
    EXPECT_TRUE(SaveKindInUse(f.generator, 4));
    EXPECT_EQ(f.generator.ReadKindInUse(), 4);
    // The value -1 means no kind in use. It is stored by removing the setting, and a missing
    // setting reads back as -1.
    EXPECT_TRUE(SaveKindInUse(f.generator, -1));
    EXPECT_EQ(f.generator.ReadKindInUse(), -1);
    EXPECT_EQ(f.Count("Select Count(*) From SysCsTab Where Cs=9131"), 0);
}

TEST(GeneratorSetup, ALinkNeedsOneFreeLowestAccountAndExistingKeys)
{
    GeneratorFile f;
    auto linked = f.Linked();
    // The fault number names the field to correct: 0 for none, 1 for the account, 2 for the first
    // key and 3 for the second. Account 1401 is refused for type 1 because type 0 holds it, yet
    // type 0 itself may use it again.
    const struct {
        int rn;
        CGenLinkRow row;
        int fault;
        const char* message;
    } cases[] = {
        {1, {"", "01", "", "", "", ""}, 1, "会计科目不能为空！"},
        {4, {"2221", "", "", "", "", ""}, 1, "符合条件的会计科目不存在！"}, // has sub-accounts
        {1, {"1401", "", "", "", "", ""}, 1, "符合条件的会计科目不存在！"}, // marked by link type 0
        {1, {"6602", "", "", "", "", ""}, 0, ""},                           // an empty key covers all
        {1, {"6602", "09", "", "", "", ""}, 2, "符合条件的对应科目不存在！"},
        {0, {"1401", "01", "01-01", "", "", ""}, 0, ""},
        {0, {"1401", "01", "99", "", "", ""}, 3, "符合条件的对应科目不存在！"},
    };
    for (const auto& c : cases) {
        f.messages.clear();
        EXPECT_EQ(CheckLinkRow(f.generator, 0, c.rn, c.row, linked.get()), c.fault) << c.row[0] << c.row[1];
        // An accepted row must also stay silent, so the first message is compared even where the
        // fault is 0.
        EXPECT_EQ(f.messages.empty() ? std::string() : f.messages[0], c.message);
    }
}

TEST(StockItems, ARenamedCodeTakesItsLinesPricesAndQuantitiesAlong)
{
    GeneratorFile f;
    auto db = f.Linked();
    f.RunLinked("Insert Into GdPrice(KNO,Price) Values('01-01',12)");
    f.RunLinked("Insert Into GdNum(KNO,CNo,Nu) Values('01-02','01',5)");
    f.RunLinked("Insert Into CH(CLAS,BEN,TAXRATE,KNO,NA,ISGOODS) Values(1,0,0,'03','空类','0')");

    CChSubt oldRow;
    oldRow.Kno() = "01";
    // Select looks up the row by the code set just before; the result 1 confirms that it was
    // found.
    ASSERT_EQ(oldRow.Select(db.get(), 0, 0), 1);
    CChSubt renamed(oldRow);
    renamed.Kno() = "04";
    // The rename needs both rows: the old code finds the group and everything below it, the new
    // one replaces the prefix. 01, 01-01 and 01-02 become 04, 04-01 and 04-02, and lines, prices
    // and quantities must change with them or they would point to codes that no longer exist.
    ASSERT_TRUE(renamed.RenameCode(db.get(), oldRow, false));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO Like '04*'"), 3);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From P3 Where KNO In ('04-01','04-02')"), 6);
    EXPECT_EQ(f.LinkedText("Select KNO From GdPrice"), "04-01");
    EXPECT_EQ(f.LinkedText("Select KNO From GdNum"), "04-02");
    EXPECT_EQ(f.LinkedCount("Select Count(*) From P3 Where KNO Like '01*'"), 0);

    // A code used by a line below it stays; an unused group may go.
    CChSubt used;
    used.Kno() = "04";
    EXPECT_TRUE(used.IsReferenced(db.get()));
    CChSubt unused;
    unused.Kno() = "03";
    EXPECT_FALSE(unused.IsReferenced(db.get()));

    // The group's rate goes to every row below it, not to its neighbours.
    CChSubt group;
    group.Kno() = "04";
    group.TaxRate() = 17;
    group.UpdateGroupTaxRate(db.get());
    // Three rows begin with 04 but only 04-01 and 04-02 get the rate; the group's own row is not
    // written.
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where TAXRATE=17"), 2);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From CH Where KNO='02' And TAXRATE=17"), 0);
}

TEST(GeneratorSetup, TheDirectoryRightsJoinTheLedgersRightsListOnce)
{
    // The rights go into a list kept outside the test, so installing twice must not add them
    // again. Counting each code shows this, where a mere search would also accept duplicates.
    InstallGeneratorRights();
    InstallGeneratorRights();
    CStrArray codes, names;
    zw::GetExtraRights(codes, names);
    for (const char* code : {"0701", "0702", "0801"})
        EXPECT_EQ(std::count(codes.begin(), codes.end(), std::string(code)), 1) << code;
    EXPECT_NE(std::find(names.begin(), names.end(), std::string("存货存放仓库目录")), names.end());
}

/*
 * Carries sub-ledger data from one year file into the next through yk::CarryItem and reads the
 * open file's tables back: item 0 brings project subjects and units, item 4 turns balances into
 * openings. Every block builds a fresh pair of old and open files. In the balance test item 0 has
 * to run before item 4, because the open file starts with neither projects nor units.
 */
#include <algorithm>
#include "foundation/strhelp.h"
#include "subledger/ykcarry.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

using yktest::SubLedgerFile;

namespace {

struct CarryFiles {
    CarryFiles()
    {
        // Only the open file gets this sub-account, so 6601 is a lowest account in the old year
        // and a parent in the new one.
        open.AddAccount("6601-1", "差旅费");
        for (SubLedgerFile* f : {&old, &open}) {
            f->AddAccount("5501", "管理费用");
            f->AddAccount("6601", "销售费用");
            f->Run("Update Subt Set OP='a',K0='3',DW='1' Where KNO In ('5501','6601')");
        }
        for (const char* code : {"301", "30101", "302"})
            old.AddPrg(code);
        old.AddUnit("001");
    }
    SubLedgerFile old, open;
};

} // namespace

TEST(YkCarry, SubjectsAndUnitsComeWithTheChartOnlyWhenTheStructuresAgree)
{
    {
        CarryFiles f;
        EXPECT_TRUE(yk::CarryItem(0, *f.old.db, *f.open.db, {}).empty());
        EXPECT_EQ(f.open.Codes("Select Rtrim(KNO) From PRG Order By KNO"), "301,30101,302");
        EXPECT_EQ(f.open.Codes("Select Rtrim(KNO) From YKDW"), "001");
        EXPECT_EQ(f.open.Count("Select Count(*) From PM"), 0) << "balances come with item 4 only";
    }
    {
        CarryFiles f;
        // Row 101 is the unit code length; 4 against the default 3 stops the units while the
        // projects still go over.
        f.old.SetParam(9150, 101, "4");
        std::vector<std::string> shown;
        EXPECT_EQ(yk::CarryItem(0, *f.old.db, *f.open.db, [&](const std::string& text) { shown.push_back(text); }),
                  std::vector<std::string>{"单位（代码结构不同）"});
        EXPECT_NE(std::find(shown.begin(), shown.end(), "未结转：单位（代码结构不同）"), shown.end());
        EXPECT_EQ(f.open.Codes("Select Rtrim(KNO) From PRG Order By KNO"), "301,30101,302");
        EXPECT_EQ(f.open.Count("Select Count(*) From YKDW"), 0);
        // Row 19 is the second level of type 3 (3 * 6 + 1), so now the project levels differ as
        // well and neither table is carried.
        f.old.SetParam(9150, 19, "3");
        f.open.Run("Delete From PRG");
        EXPECT_EQ(yk::CarryItem(0, *f.old.db, *f.open.db, {}),
                  (std::vector<std::string>{"项目科目（项目代码级长不同）", "单位（代码结构不同）"}));
        EXPECT_EQ(f.open.Count("Select Count(*) From PRG"), 0);
    }
}

TEST(YkCarry, ReviewedLinesBecomeOpeningsAndRebuildTheLedgerOpenings)
{
    CarryFiles f;
    yk::CarryItem(0, *f.old.db, *f.open.db, {});
    using Pm = SubLedgerFile::Pm;
    // This line and the next share one key and give 0.1 + 0.2 = 0.3; the second is itself an
    // opening, with an empty CER, and counts too.
    f.old.AddPm(Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = 0.1, .nu = 1});
    f.old.AddPm(Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = 0.2, .cer = ""});
    f.old.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "", .dw = "001", .amount = 40, .f = -1});
    // With mk 0 the 7 is left out of the result, where 302 ends at -40 and not at -33.
    f.old.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "", .dw = "001", .amount = 7, .mk = "0"});
    // A different JC keeps this 9 apart from the -40 of the same project and unit.
    f.old.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "", .dw = "001", .amount = 9, .jc = "1"});
    // Not carried: the account has a sub-account in the new year, the
    // project is no lowest subject there; a zero balance removes an opening.
    f.old.AddPm(Pm{.account = "6601", .kno0 = "302", .kno1 = "", .dw = "001", .amount = 5});
    f.old.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "001", .amount = 5});
    f.old.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "", .dw = "", .amount = 3});
    f.old.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "", .dw = "", .amount = 3, .f = -1});
    f.open.AddPm(Pm{.account = "5501", .kno0 = "302", .kno1 = "", .dw = "", .amount = 8, .cer = ""});
    // The balances passed over are named; the zero one is not.
    EXPECT_EQ(yk::CarryItem(4, *f.old.db, *f.open.db, {}),
              (std::vector<std::string>{"项目单位账余额5501\\301\\\\001", "项目单位账余额6601\\302\\\\001"}));
    EXPECT_EQ(f.open.Codes("Select Rtrim(KNO0)&'/'&Rtrim(DW)&'/'&JC&'/'&F&'/'&MY&'/'&NU&'/'&Mry From PM "
                           "Order By KNO0,JC"),
              "30101/001/0/1/0.3/1.0/上年结转,302/001/0/1/-40.0/0.0/上年结转,302/001/1/1/9.0/0.0/上年结转");
    // 0.3 - 40 in fen; the 9 with JC 1 stays out of the account's opening.
    EXPECT_EQ(ToFen(QueryDouble(f.open.db.get(), "Select Sum(F*MY) From P0 Where KNO='5501' And Cer=''")),
              30 - 4000);
    EXPECT_EQ(f.open.Count("Select Count(*) From P0 Where KNO='5501' And Cer=''"), 1);
    EXPECT_EQ(f.open.Text("Select T From P0 Where KNO='5501'"), "20240101");
}

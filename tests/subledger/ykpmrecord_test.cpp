/*
 * Checks how sub-ledger lines are written to PM, summed per month, and kept in step with the
 * opening balance in the ledger table P0. Line builds voucher lines for the storing tests, while
 * OpeningFile prepares an account with project and unit dimensions for the opening tests. Those
 * save through SaveOpeningPmLine and then compare PM with LedgerOpeningFen, since one save has to
 * update both tables. The last test looks at the text and parameters of a where clause without
 * running it.
 */
#include "foundation/strhelp.h"
#include "subledger/ykpmrecord.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

using yktest::SubLedgerFile;

namespace {

CYkPmRecord Line(double amount, double quantity = 0, const std::string& kno0 = "")
{
    CYkPmRecord r;
    r.KNO = "5501";
    r.KNOS[0] = kno0;
    r.F = 1;
    r.MY = amount;
    r.NU = quantity;
    r.TT = "02";
    r.Cer = "0003";
    r.T = "20240210";
    return r;
}

// 301 has children and so cannot take an opening itself; 5501 asks for a project of type 3 and a
// unit, which the refusal cases break one at a time.
struct OpeningFile : SubLedgerFile {
    OpeningFile()
    {
        AddPrg("301");
        AddPrg("30101");
        AddPrg("30102");
        AddUnit("001");
        AddSubLedgerAccount("5501", "3", "", true);
    }
    CYkPmRecord Opening(const std::string& kno0, const std::string& dw, int f, double amount)
    {
        CYkPmRecord r;
        r.KNO = "5501";
        r.KNOS[0] = kno0;
        r.DW = dw;
        r.F = f;
        r.MY = amount;
        return r;
    }
    // Opening rows of P0 are those whose CER is four blanks. F carries the sign, and the sum is
    // compared in whole fen to keep floating-point noise out.
    long long LedgerOpeningFen()
    {
        return ToFen(QueryDouble(db.get(), "Select Sum(F*MY) From P0 Where KNO='5501' And strcomp(CER,'    ',0)=0"));
    }
};

} // namespace

TEST(YkPmStore, LinesOfNoAmountAndNoQuantityAreLeftOutAndTakeNoNumber)
{
    SubLedgerFile f;
    // The fourth line has no amount but a quantity of 3, so it stays and takes number 3. The last
    // amount rounds to nothing and is dropped like a zero.
    const int stored = SavePmLines(*f.db, 0, {Line(5), Line(0), Line(7), Line(0, 3), Line(0.0000001)});
    EXPECT_EQ(stored, 3);
    EXPECT_EQ(f.Codes("Select RN&':'&MY&':'&NU From PM Order By RN"), "1:5.0:0.0,2:7.0:0.0,3:0.0:3.0");
    CYkPmArray lines;
    ASSERT_EQ(LoadVoucherPmLines(*f.db, "02", "0003", lines), 3);
    EXPECT_EQ(lines[2].NU, 3);
    EXPECT_EQ(lines[0].Mk, 0);
    EXPECT_EQ(lines[0].KNO, "5501");
}

TEST(YkPmStore, AmountsAreStoredToTheFenAndQuantitiesToFourDecimals)
{
    SubLedgerFile f;
    InsertPmLine(*f.db, Line(0.125, 1.23456), 0, 1);
    EXPECT_EQ(f.Text("Select MY From PM"), "0.13");
    EXPECT_EQ(f.Text("Select NU From PM"), "1.2346");
}

TEST(YkPmStore, SummaryCarriesQuantitiesAndFiltersReportedInLines)
{
    SubLedgerFile f;
    using Pm = SubLedgerFile::Pm;
    f.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 10, .nu = 1});
    f.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 0.1, .cer = "0002", .nu = 2});
    // This line differs by jc, the next by month and the last by mk. The first two lines alone
    // make the summary for 0: 10 + 0.1 = 10.10, with quantity 1 + 2 = 3.
    f.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 0.2, .cer = "0009", .jc = "1"});
    f.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 4, .month = "05"});
    f.AddPm(Pm{.account = "5501", .kno0 = "301", .kno1 = "", .dw = "", .amount = 6, .mk = "0"});
    CYkPmArray own, all;
    ASSERT_EQ(LoadPmSummary(*f.db, 0, "04", own), 1);
    EXPECT_EQ(ToFen(own[0].MY), 1010);
    EXPECT_EQ(own[0].NU, 3);
    EXPECT_EQ(own[0].Cer, "0000");
    // With -1 the jc line counts as well, giving 10.10 + 0.20 = 10.30; the other month and the mk
    // line stay out.
    ASSERT_EQ(LoadPmSummary(*f.db, -1, "04", all), 1);
    EXPECT_EQ(ToFen(all[0].MY), 1030);
}

TEST(YkPmStore, AnOpeningLineReplacesItsCombinationAndTheLedgerOpening)
{
    OpeningFile f;
    ASSERT_TRUE(SaveOpeningPmLine(*f.db, f.Opening("30101", "001", 1, 100.10)));
    ASSERT_TRUE(SaveOpeningPmLine(*f.db, f.Opening("30102", "001", -1, 30.05)));
    // Same project and unit as the first save, so 80.20 takes the place of 100.10 instead of
    // adding to it. PM keeps two lines and the ledger opening becomes 80.20 - 30.05 = 50.15.
    ASSERT_TRUE(SaveOpeningPmLine(*f.db, f.Opening("30101", "001", 1, 80.20)));
    EXPECT_EQ(f.Count("Select Count(*) From PM"), 2);
    EXPECT_EQ(f.LedgerOpeningFen(), 8020 - 3005);
    EXPECT_EQ(f.Text("Select Mry From PM Where KNO0='30101'"), "期 初 余 额");
    EXPECT_EQ(f.Text("Select T From PM Where KNO0='30101'"), "20240101");
    double amount = 0, quantity = 0;
    // The record only names the combination: its F is 1, yet the balance comes back negative
    // because the stored line has F = -1.
    ReadOpeningPmBalance(*f.db, f.Opening("30102", "001", 1, 0), amount, quantity);
    EXPECT_EQ(ToFen(amount), -3005);
    // A zero opening erases the combination's line.
    ASSERT_TRUE(SaveOpeningPmLine(*f.db, f.Opening("30102", "001", 1, 0)));
    EXPECT_EQ(f.Count("Select Count(*) From PM"), 1);
    EXPECT_EQ(f.LedgerOpeningFen(), 8020);
}

TEST(YkPmStore, OpeningRefusalsWriteNothing)
{
    OpeningFile f;
    ASSERT_TRUE(SaveOpeningPmLine(*f.db, f.Opening("30101", "001", 1, 10)));
    struct Case {
        const char* account;
        const char* kno0;
        const char* dw;
        const char* message;
    } cases[] = {
        {"1001", "30101", "001", "科目不存在，请重输!"},
        {"5501", "40101", "001", "4 != 3\n第1项目科目代码首位与核算方式不一致！"},
        {"5501", "301", "001", "第1项目科目不存在或非最代级！"},
        {"5501", "30109", "001", "第1项目科目不存在或非最代级！"},
        {"5501", "30101", "", "单位或部门代码为空或不存在！"},
        {"5501", "30101", "009", "单位或部门代码为空或不存在！"},
    };
    for (const Case& c : cases) {
        CYkPmRecord r = f.Opening(c.kno0, c.dw, 1, 99);
        r.KNO = c.account;
        EXPECT_FALSE(SaveOpeningPmLine(*f.db, r)) << c.message;
        ASSERT_FALSE(f.messages.empty());
        EXPECT_EQ(f.messages.back(), c.message);
        // The opening of 10 saved before the loop must outlast the attempted 99, in PM and as 1000
        // fen in the ledger.
        EXPECT_EQ(f.Text("Select MY From PM"), "10");
        EXPECT_EQ(f.LedgerOpeningFen(), 1000);
    }
}

TEST(YkPmStore, WhereClauseOfTheBooks)
{
    const CVoSql plain = BuildPmWhere("5501", "", "", "", true);
    EXPECT_EQ(plain.text, "Where JC='0' And KNO=?");
    const CVoSql full = BuildPmWhere("5501", "301", "4", "00", false);
    EXPECT_EQ(full.text, "Where JC='0' And KNO=? And KNO0 Like ? And KNO1 Like ? And DW Like ? And Mk='4'");
    // One parameter for each question mark: account, both projects and unit. The Mk condition is
    // written into the text and takes none.
    EXPECT_EQ(full.params.size(), 4u);
}

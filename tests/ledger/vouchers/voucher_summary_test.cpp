// The sums of the voucher summary table over a selection of vouchers.

#include "foundation/strhelp.h"
#include "ledger/books/bookfilter.h"
#include "ledger/vouchers/vouchersummary.h"
#include "tests/ledger/ledger_fixture.h"

#include <gtest/gtest.h>

namespace {

// Fills a ledger file with seven accounts and the lines of four vouchers, then checks what
// SumSelected makes of a text of joined voucher keys and an optional account to drill into. The
// expected rows have one entry per account and side, at the top level or one level below the
// drilled account. Texts turns the rows into strings for comparison. The tests also count the rows
// with Cs=2000 in SysCsTab, which must be gone after a success as well as after a failure.
struct SummaryFile : ledgertest::LedgerFile {
    SummaryFile()
    {
        for (const char* code : {"2", "10", "101", "1001", "1002", "1002-1", "1002-2"})
            Run("Insert Into SUBT(KNO,NA,CLAS) Values(?,'科目',1)", {std::string(code)});
        // Two vouchers alike, one of them not reviewed; a third one not selected.
        for (const char* cer : {"0001", "0002"}) {
            // Wrapped in std::string because comparing two const char pointers with == would
            // compare addresses, not characters.
            const std::string mk = std::string(cer) == "0001" ? "4" : "0";
            Line("01", cer, 1, "1001", 1, 100);
            Line("01", cer, 2, "1002-1", -1, 60, mk);
            Line("01", cer, 3, "1002-2", -1, 40, mk);
        }
        Line("02", "0001", 1, "101", 1, 7.5);
        Line("02", "0001", 2, "10", 1, 2.5);
        Line("02", "0001", 3, "2", -1, 10);
        // Comes out as 1 fen in the sums, so the half is rounded up and not dropped.
        Line("02", "0001", 4, "1001", -1, 0.005); // a half fen as written
        Line("02", "0001", 5, "2", 1, 0.01);
        Line("02", "0002", 1, "1001", 1, 999);
    }
    // The amount stays positive; f carries the side, 1 for debit and -1 for credit.
    void Line(const std::string& tt, const std::string& cer, int rn, const std::string& kno, int f, double my,
              const std::string& mk = "4")
    {
        Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values(?,?,?,'摘要',?,?,?,0,?,?,'102','0','0')",
            {"2024" + tt + "10", cer, static_cast<long long>(rn), kno, static_cast<long long>(f), my, mk,
             tt});
    }
};

std::vector<std::string> Texts(const CVoucherLineArray& lines)
{
    std::vector<std::string> out;
    // Comparing whole fen avoids comparing doubles: 7.5 becomes 750.
    for (const CVoucherLine& l : lines)
        out.push_back(l.KNO + " " + std::to_string(l.F) + " " + std::to_string(ToFen(l.MY)));
    return out;
}

} // namespace

TEST(VoucherSummary, SelectedVouchersSumPerAccountOfOneLevelAndSide)
{
    SummaryFile f;
    // Keys are seven characters long. Drilling 1002 over both January vouchers gives 60 + 60 =
    // 120.00, hence 12000 for 1002-1.
    struct Case {
        const char* selection;
        const char* drill;
        std::vector<std::string> lines;
    } cases[] = {
        {"01_000101_0002", "", {"1001 1 20000", "1002 -1 20000"}},
        {"01_000101_0002", "1002", {"1002-1 -1 12000", "1002-2 -1 8000"}},
        // Numeric order of the level's own segment; debit before credit.
        {"02_0001", "", {"2 1 1", "2 -1 1000", "10 1 250", "101 1 750", "1001 -1 1"}},
        // Keys that are no keys, or name no voucher, add nothing.
        {"01_0001xxxxxxx03_000101_00", "", {"1001 1 10000", "1002 -1 10000"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        CVoucherLineArray lines;
        EXPECT_EQ(SumSelected(c.selection, c.drill, lines, *f.db), static_cast<int>(c.lines.size()));
        EXPECT_EQ(Texts(lines), c.lines) << c.selection << " " << c.drill;
    }
    // The selection rows never stay, also inside the caller's transaction.
    vo::db::Transaction tx(*f.db);
    CVoucherLineArray lines;
    SumSelected("02_0002", "", lines, *f.db);
    tx.Commit();
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"1001 1 99900"}));
    EXPECT_EQ(f.Count("Select Count(*) From SysCsTab Where Cs=2000"), 0);
    // The quote is refused as a filter error, not as a database error.
    EXPECT_THROW(SumSelected("02_0002", "1002' Or 'x", lines, *f.db), CBookFilterError);
}

TEST(VoucherSummary, AFailedSumLeavesNoSelectionRows)
{
    SummaryFile f;
    // Without the table of lines the sum must fail midway.
    f.Run("Drop Table P0");
    CVoucherLineArray lines;
    EXPECT_THROW(SumSelected("01_0001", "", lines, *f.db), vo::db::DbError);
    EXPECT_EQ(f.Count("Select Count(*) From SysCsTab Where Cs=2000"), 0);
    // A depth above zero would mean the failed call left its transaction open.
    EXPECT_EQ(f.db->TransactionDepth(), 0);
}

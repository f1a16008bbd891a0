/*
 * Checks that sums of money over many stored lines come out exact to the fen or are refused with
 * one fixed sentence. A table of cases fills new year files with lines that are each a valid
 * amount but add up to too much, runs one reader or writer per case, and compares the text given
 * and the tables' contents. A second test takes sums at the largest amount, or one fen below it,
 * through several of the same routes and expects the exact figure. Years supplies the pair of
 * files, and DetailTable opens a report document without a user.
 */
#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/ledgertextrow.h"
#include "subledger/books/ykrptdoc.h"
#include "subledger/ykcarry.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"
#include "subledger/ykpmrecord.h"
#include "subledger/yktemplaterun.h"
#include "tests/common/refusal.h"
#include "tests/ledger/book_docs.h"
#include "tests/sheet/layoutfixture.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using vo::test::RefusalText;
using yktest::SubLedgerFile;

namespace {

// The largest amount a line may carry.
constexpr double kLargest = 9'999'999'999'999.99;

// Last year's file and this year's, both with account 5501 kept by
// project (two lowest projects) and unit.
struct Years {
    // The same set-up goes into both files, so a case can use one alone or carry from old to open.
    // The lines of the tests name the children 30101 and 30102, not their parent 301.
    Years()
    {
        for (SubLedgerFile* f : {&old, &open}) {
            for (const char* code : {"301", "30101", "30102"})
                f->AddPrg(code);
            f->AddUnit("001");
            // K0 is type 3, K1 is empty and DW is set, so lines of 5501 leave kno1 empty and fill
            // dw.
            f->AddSubLedgerAccount("5501", "3", "", true);
        }
    }
    // Doubles the rows of a table n times: 2^n copies of what it held.
    static void Double(SubLedgerFile& f, const std::string& table, int n)
    {
        const std::string columns = std::string("T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz") +
                                    (table == "PM" ? ",KNO0,KNO1,DW,JC" : "");
        // Each pass copies the whole table into itself: one line becomes 2, 4, 8 and, after 14
        // passes, 16,384.
        for (int i = 0; i < n; ++i)
            f.Run("Insert Into " + table + "(" + columns + ") Select " + columns + " From " + table);
    }
    // What this year's file holds of sub-ledger lines and ledger lines.
    std::string Written()
    {
        // Count and sum together show an added or removed line as well as a changed amount.
        return open.Codes("Select Count(*)&'/'&Sum(MY) From PM") + ";" +
               open.Codes("Select Count(*)&'/'&Sum(MY) From P0");
    }
    SubLedgerFile old, open;
};

using Pm = SubLedgerFile::Pm;

// The detail table of account 5501 by first project with one figure column.
class DetailTable : public booktest::OpenedDoc<CYkRptDoc> {
public:
    DetailTable(vo::db::Database* db, CStrArray& state, const std::string& formula)
        : OpenedDoc(db, state, 13, CYkRptDoc::kTemplate, CDocEntry()), m_formula(formula)
    {
    }
    // The figure column goes in before the base class's version runs, so that version sees a
    // layout that already holds it.
    void DefaultColumns(CFormStruct& layout) override
    {
        CFormulaItem item;
        item.Set(100, 1515, 0, 2, "数/NUMBER/RIGHT/1/0/" + m_formula);
        layout.m_formulas.push_back(item);
        CYkRptDoc::DefaultColumns(layout);
    }
    // The table opened for the month; the text a refusal gives, else "".
    std::string OpenRefused()
    {
        vo::db::Database* db = m_pDatabase;
        vo::test::CreateLayoutTables(*db);
        // Takes the place of the user: it fills the parameters and answers true if Validate finds
        // nothing wrong. The hook in force before is kept so that it can be put back.
        const auto previous = CYkRptDoc::SetOpenDialog([](vo::db::Database&, CYkRptParams& p) {
            p.month = "01";
            p.elements = {0, -1, -1};
            p.types = {3, -1};
            p.levels = {1, 0};
            p.amountUnit = 0; // yuan to the fen
            return p.Validate().empty();
        });
        const std::string refused = RefusalText([&] { EXPECT_TRUE(Open()); });
        // Put back once Open has run, so that this month and grouping do not stay in force for
        // other tables.
        CYkRptDoc::SetOpenDialog(previous);
        return refused;
    }

private:
    std::string m_formula;
};

} // namespace

// The sentence reaches the test by different ways: RefusalText around the call, the last message
// box, the amount text of a template run, or the evaluator's error number.
TEST(FenSums, ASumPastTheBoundIsRefusedWithItsSentenceAndNothingIsWritten)
{
    struct Case {
        const char* place;
        std::function<void(Years&)> prepare;
        // The text the user is given.
        std::function<std::string(Years&)> run;
    };
    // 2^14 ledger lines of the largest amount in January.
    const auto ledgerRows = [](Years& y) {
        y.open.AddLine("5501", kLargest);
        Years::Double(y.open, "P0", 14);
    };
    // Two opening lines of one project and unit this year, each an amount,
    // their sum none.
    const auto twoOpenings = [](Years& y) {
        // 9,000,000,000,000 twice is 18,000,000,000,000, above 9,999,999,999,999.99. The empty cer
        // makes both lines openings.
        for (int i = 0; i < 2; ++i)
            y.open.AddPm(
                Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = 9e12, .cer = ""});
    };
    // The two ledger cases capture this by reference, so it has to live until the loop at the end
    // has run them.
    CVoSql account;
    account.Bind(" Where KNO=?", std::string("5501"));
    const Case cases[] = {
        {"year carry: the balance of one combination",
         [](Years& y) {
             // Both lines are of one combination, so its own balance is already
             // 19,999,999,999,999.98.
             for (int i = 0; i < 2; ++i)
                 y.old.AddPm(
                     Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = kLargest});
         },
         [](Years& y) { return RefusalText([&] { yk::CarryItem(4, *y.old.db, *y.open.db, {}); }); }},
        {"year carry: the ledger opening over the combinations",
         [](Years& y) {
             // One line per project: each combination's balance still passes, and the bound is
             // crossed when the ledger opening adds the two.
             for (const char* project : {"30101", "30102"})
                 y.old.AddPm(
                     Pm{.account = "5501", .kno0 = project, .kno1 = "", .dw = "001", .amount = kLargest});
         },
         [](Years& y) { return RefusalText([&] { yk::CarryItem(4, *y.old.db, *y.open.db, {}); }); }},
        {"year carry: past 64 bits",
         [](Years& y) {
             y.old.AddPm(Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = kLargest});
             // 16,384 lines of 999,999,999,999,999 fen come to about 1.64e19, past the 9.22e18 a
             // signed 64-bit integer holds. Half as many lines would still fit.
             Years::Double(y.old, "PM", 14);
         },
         [](Years& y) { return RefusalText([&] { yk::CarryItem(4, *y.old.db, *y.open.db, {}); }); }},
        {"opening entry beside the other openings",
         [](Years& y) {
             y.open.AddPm(Pm{
                 .account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = kLargest, .cer = ""});
         },
         [](Years& y) {
             // The new line is for the other project and on the same side as the stored one, so
             // the two openings add up instead of offsetting each other.
             CYkPmRecord line;
             line.KNO = "5501";
             line.KNOS[0] = "30102";
             line.DW = "001";
             line.F = 1;
             line.MY = kLargest;
             // The last message is read as the answer, so earlier ones are dropped first. If none
             // comes, the empty text fails the comparison.
             y.open.messages.clear();
             EXPECT_FALSE(SaveOpeningPmLine(*y.open.db, line));
             return y.open.messages.empty() ? std::string() : y.open.messages.back();
         }},
        {"entry template over two combinations",
         [](Years& y) {
             y.open.Run("Insert Into AUTDIR(N,NA,bz) Values(1,'项目费','2')");
             // Stored, the account text reads 5501\30101;30102\\001: the account, two first
             // projects, an empty second project and the unit. With the largest amount for both
             // combinations the total is 19,999,999,999,999.98.
             y.open.Run("Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'\"项目费\"',?,1,?,'')",
                        {std::string("5501\\30101;30102\\\\001"), std::string("9999999999999.99")});
         },
         [](Years& y) {
             // Open succeeds here. It is Validate that leaves no generated lines of either kind
             // and puts the sentence where the amount would be shown.
             CYkTemplateVoucherRun run("1", 2024, 1, 15, *y.open.db);
             EXPECT_TRUE(run.Open());
             run.Validate();
             EXPECT_TRUE(run.GeneratedLines().empty());
             EXPECT_TRUE(run.GeneratedPmLines().empty());
             return run.LastShown().amount;
         }},
        {"ledger book over the rows before its first month", ledgerRows,
         [&](Years& y) {
             // The book covers month 02 alone, so the January lines enter it through the sum
             // brought forward.
             CLedgerTextRowArray rows;
             return RefusalText(
                 [&] { BuildBookRowsWhere("P0", account, "02", "02", " Order By T", rows, *y.open.db); });
         }},
        {"ledger month summary over the rows before its first month", ledgerRows,
         [&](Years& y) {
             CLedgerTextRowArray rows;
             return RefusalText(
                 [&] { BuildMonthSummaryRowsWhere("P0", account, "02", "02", rows, *y.open.db); });
         }},
        {"unit list: the opening balance of a unit", twoOpenings,
         [](Years& y) {
             CYkDwArray units;
             std::vector<double> amounts;
             return RefusalText([&] { LoadYkDwBalances("5501", "", "", *y.open.db, units, amounts); });
         }},
        {"project list: the opening balance of a subject", twoOpenings,
         [](Years& y) {
             CYkKmArray children;
             std::vector<double> amounts, quantities;
             int flag = 0;
             return RefusalText([&] {
                 // Both openings are on 30101, a child of 301, so it is that child's balance that
                 // goes over the bound.
                 CYkKm("301", "").LoadChildBalances("5501", "", "", 0, *y.open.db, children, amounts,
                                                    quantities, flag);
             });
         }},
        {"summary to report: the lines of one group", twoOpenings,
         [](Years& y) {
             CYkPmArray lines;
             return RefusalText([&] { LoadPmSummary(*y.open.db, 0, "12", lines); });
         }},
        {"opening of a combination read for editing", twoOpenings,
         [](Years& y) {
             CYkPmRecord line;
             line.KNO = "5501";
             line.KNOS[0] = "30101";
             line.DW = "001";
             double amount = 0, quantity = 0;
             return RefusalText([&] { ReadOpeningPmBalance(*y.open.db, line, amount, quantity); });
         }},
        {"detail table: a figure summed from the lines", twoOpenings,
         [](Years& y) {
             CStrArray state;
             return DetailTable(y.open.db.get(), state, "y(5501)").OpenRefused();
         }},
        {"detail table: a figure through the evaluator", twoOpenings,
         [](Years& y) {
             CStrArray state;
             // Adding 0 leaves the value alone but makes the column an expression instead of a
             // single fetch.
             return DetailTable(y.open.db.get(), state, "y(5501)+0").OpenRefused();
         }},
        {"detail table: a fetch over the groups of the aggregate", twoOpenings,
         [](Years& y) {
             // No document here: the figures are aggregated first, with the month, elements and
             // types DetailTable uses, and the evaluator then fetches from them.
             CYkRptParams params;
             params.month = "01";
             params.elements = {0, -1, -1};
             params.types = {3, -1};
             CYkAggregate data;
             AggregatePmFigures(*y.open.db, params, data);
             const CYkRptSettings settings;
             CYkCaculate calc(&data, &settings);
             std::string result;
             int type = 0;
             EXPECT_FALSE(calc.Evaluate("y(5501)", result, type));
             return std::string(CCaculateChild::ChildErrorText(calc.m_nError));
         }},
    };
    for (const Case& c : cases) {
        // New files for each case, so that lines of one do not add to the sums of the next.
        Years y;
        c.prepare(y);
        // Taken after the preparation, so a difference can come only from the run.
        const std::string before = y.Written();
        EXPECT_EQ(c.run(y), kSumOutOfBounds) << c.place;
        EXPECT_EQ(y.Written(), before) << c.place;
    }
}

TEST(FenSums, SumsBelowTheBoundComeOutAsBefore)
{
    // Two combinations of half the largest amount, and one fen: carried,
    // opened and made from a template exactly.
    constexpr double kHalf = 4'999'999'999'999.99;
    {
        Years y;
        for (const char* project : {"30101", "30102"})
            y.old.AddPm(Pm{.account = "5501", .kno0 = project, .kno1 = "", .dw = "001", .amount = kHalf});
        // Twice 4,999,999,999,999.99 is 9,999,999,999,999.98. This fen brings the sum to exactly
        // the largest amount, which must still pass.
        y.old.AddPm(Pm{.account = "5501", .kno0 = "30102", .kno1 = "", .dw = "001", .amount = 0.01});
        EXPECT_TRUE(yk::CarryItem(4, *y.old.db, *y.open.db, {}).empty());
        // Near 1e13 neighbouring doubles lie about 0.002 apart, so amounts are compared as whole
        // fen and not bit by bit.
        EXPECT_EQ(ToFen(QueryDouble(y.open.db.get(), "Select Sum(MY) From P0 Where KNO='5501' And Cer=''")),
                  999'999'999'999'999LL);
    }
    {
        Years y;
        y.open.Run("Insert Into AUTDIR(N,NA,bz) Values(1,'项目费','2')");
        y.open.Run("Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'\"项目费\"',?,1,?,'')",
                   {std::string("5501\\30101;30102\\\\001"), std::string("4999999999999.99")});
        CYkTemplateVoucherRun run("1", 2024, 1, 15, *y.open.db);
        ASSERT_TRUE(run.Open());
        run.Validate();
        ASSERT_EQ(run.GeneratedLines().size(), 1u);
        // Without the extra fen the sum ends in 98. Both combinations share one ledger line but
        // keep a sub-ledger line each.
        EXPECT_EQ(ToFen(run.GeneratedLines()[0].MY), 999'999'999'999'998LL);
        EXPECT_EQ(run.GeneratedPmLines().size(), 2u);
    }
    {
        // The largest amount in three opening lines of one subject and unit:
        // listed and fetched to the fen.
        Years y;
        for (double amount : {kHalf, kHalf, 0.01})
            y.open.AddPm(
                Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = amount, .cer = ""});
        CYkDwArray units;
        std::vector<double> amounts, quantities;
        ASSERT_EQ(LoadYkDwBalances("5501", "", "", *y.open.db, units, amounts), 1);
        EXPECT_EQ(ToFen(amounts[0]), 999'999'999'999'999LL);
        CYkKmArray children;
        int flag = 0;
        CYkKm("301", "").LoadChildBalances("5501", "", "", 0, *y.open.db, children, amounts, quantities,
                                           flag);
        // Both children of 301 are listed, although 30102 has no lines; index 0 is 30101.
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(ToFen(amounts[0]), 999'999'999'999'999LL);
        CYkPmArray summary;
        ASSERT_EQ(LoadPmSummary(*y.open.db, 0, "12", summary), 1);
        EXPECT_EQ(ToFen(summary[0].MY), 999'999'999'999'999LL);
        CYkPmRecord line;
        line.KNO = "5501";
        line.KNOS[0] = "30101";
        line.DW = "001";
        double amount = 0, quantity = 0;
        ReadOpeningPmBalance(*y.open.db, line, amount, quantity);
        EXPECT_EQ(ToFen(amount), 999'999'999'999'999LL);
        CStrArray state;
        DetailTable table(y.open.db.get(), state, "y(5501)");
        EXPECT_EQ(table.OpenRefused(), "");
        ASSERT_GT(table.GetRowCount(), 0);
        // The figure column is the last data column. Its cell is text and must show both decimals
        // in full.
        EXPECT_EQ(table.m_rows[0].GetAt(table.m_nDataCols - 1), "9999999999999.99");
    }
}

// The run of an entry template: expansion of the account patterns, the
// passes, the rounding that decides which lines stay, and the answers the
// dialog gets for its OK button.

#include "foundation/fenbounds.h"
#include "ledger/ledgerfetch.h"
#include "ledger/ledgermodule.h"
#include "ledger/vouchers/templatevoucherrun.h"
#include "tests/ledger/book_fixture.h"

#include <gtest/gtest.h>

namespace {

// One template line as the user types it. Summary, amount and quantity are formulas, so a fixed
// summary carries its own quotes inside the C++ string; account is a pattern list and f is 1 for
// debit, -1 for credit.
struct TemplateLine {
    const char* summary;
    const char* account;
    int f;
    const char* amount;
    const char* quantity;
};

struct TemplateFile : booktest::BookFile {
    TemplateFile()
    {
        app.AddModule(std::make_unique<ledgertest::LedgerFetchModule>());
        // Open as the program opens it, so that #z (zw()) names it; a year
        // file without its rights table is refused.
        if (!db->TableExists("PWR"))
            Run("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
        EXPECT_TRUE(app.YearFile().Open(path, "101", false, "ykd"));
    }

    void AddTemplate(int n, const std::string& name, std::initializer_list<TemplateLine> lines)
    {
        Run("Insert Into AUTDIR(N,NA,bz) Values(?,?,'0')", {static_cast<long long>(n), name});
        // Lines are numbered from 1 in list order, which is the order a pass takes them in.
        int rn = 0;
        for (const TemplateLine& l : lines)
            Run("Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(?,?,?,?,?,?,?)",
                {static_cast<long long>(n), static_cast<long long>(++rn), std::string(l.summary),
                 std::string(l.account), static_cast<long long>(l.f), std::string(l.amount),
                 std::string(l.quantity)});
    }
};

// Flattens each line to summary|account|direction|fen|quantity in ten-thousandths, so that whole
// numbers are compared: an amount of 30 reads 3000 and a quantity of 1 reads 10000.
std::vector<std::string> Texts(const CVoucherLineArray& lines)
{
    std::vector<std::string> out;
    for (const CVoucherLine& l : lines)
        out.push_back(l.MRY + "|" + l.KNO + "|" + std::to_string(l.F) + "|" + std::to_string(ToFen(l.MY)) +
                      "|" + std::to_string(ToUnits(l.NU, 4)));
    return out;
}

// Runs the template to its end without pausing.
CVoucherLineArray RunThrough(CTemplateVoucherRun& run)
{
    // The checks here are EXPECT because an ASSERT returns without a value, which a function with
    // a result cannot do.
    EXPECT_TRUE(run.Open());
    // The first OK runs all the passes but keeps the dialog open; only the second one, on the
    // button that now reads as a confirmation, ends it.
    EXPECT_EQ(run.Validate(), CTemplateVoucherRun::Answer::Stay);
    EXPECT_EQ(run.RunButtonText(), "确认(&S)");
    EXPECT_EQ(run.Validate(), CTemplateVoucherRun::Answer::EndWithOk);
    return run.GeneratedLines();
}

} // namespace

TEST(TemplateRun, APatternBecomesOneLinePerLowestAccountInItsPlace)
{
    TemplateFile f;
    // 1002 has three lowest accounts, and each gets the full 10 rather than a share. The lines
    // with zero amounts stay because their quantity is 1. The blank account and 7*, which finds no
    // account, yield nothing.
    f.AddTemplate(1, "提现",
                  {{"\"提现\"", "1001", 1, "30", ""},
                   {"\"存款\"", "1002", -1, "10", ""},
                   {"\"费用\"", "6601-1;6601-3", 1, "0", "1"},
                   {"\"空\"", "  ", 1, "5", ""},
                   {"\"没有\"", "7*", 1, "5", ""}});
    CTemplateVoucherRun run("1", 2024, 3, 15, *f.db);
    RunThrough(run);
    EXPECT_EQ(run.Caption(), "利用分录模板--(1)提现：自动生成凭证");
    EXPECT_EQ(Texts(run.GeneratedLines()), (std::vector<std::string>{
                                               "提现|1001|1|3000|0",
                                               "存款|1002-1-1|-1|1000|0",
                                               "存款|1002-1-2|-1|1000|0",
                                               "存款|1002-2|-1|1000|0",
                                               "费用|6601-1|1|0|10000",
                                               "费用|6601-3|1|0|10000",
                                           }));
    // A pattern without accounts is no error, so nothing is told to the user.
    EXPECT_TRUE(f.messages.empty());
}

TEST(TemplateRun, TheRoundedAmountAndQuantityDecideWhetherALineStays)
{
    TemplateFile f;
    // Rounding comes before the test for zero: 0.004 becomes 0 fen and goes, 0.005 becomes 1 fen
    // and stays. Quantities do the same at four decimals, where 0.00005 becomes 1 unit. A negative
    // half rounds away from zero, so -2.345 gives -235 fen.
    f.AddTemplate(2, "零头",
                  {{"\"a\"", "1001", 1, "0.004", ""},
                   {"\"b\"", "1001", 1, "0.005", ""},
                   {"\"c\"", "1001", 1, "0", "0.00005"},
                   {"\"d\"", "1001", 1, "0", "0.00004"},
                   {"\"e\"", "1001", -1, "-2.345", ""}});
    CTemplateVoucherRun run("2", 2024, 3, 15, *f.db);
    EXPECT_EQ(Texts(RunThrough(run)),
              (std::vector<std::string>{"b|1001|1|1|0", "c|1001|1|0|1", "e|1001|-1|-235|0"}));
}

TEST(TemplateRun, AnAmountNoLineCanHoldFailsItsLineAndNoTotalWraps)
{
    TemplateFile f;
    // Line b is 9223372036854775807 fen, the largest signed 64-bit value, so adding it to the
    // 100000000 fen of line a would overflow. Line c multiplies the debit total of 1000000 by ten
    // million.
    f.AddTemplate(7, "巨额",
                  {{"\"a\"", "1001", 1, "1000000", ""},
                   {"\"b\"", "1001", 1, "92233720368547758.07", ""},
                   {"\"c\"", "1001", -1, "1:p()*10000000", ""}});
    CTemplateVoucherRun run("7", 2024, 3, 15, *f.db);
    EXPECT_EQ(Texts(RunThrough(run)), (std::vector<std::string>{"a|1001|1|100000000|0"}));
    // Line c runs in pass 1 and is therefore the last one shown, with the out-of-bounds text in
    // place of a number.
    EXPECT_EQ(run.LastShown().amount, kAmountOutOfBounds);
}

TEST(TemplateRun, ALaterPassSeesTheTotalsOfTheEarlierOnes)
{
    TemplateFile f;
    // The digit before the colon is the pass, and a formula without one runs in pass 0. There p(),
    // the debit total, reaches 100.25 and dp(), the credit total, 0.25, so pass 1 yields 100.00.
    // Pass 2 still reads 100.25 because the new line is a credit. Remarks after // or in braces do
    // not disturb a formula.
    f.AddTemplate(3, "结转",
                  {{"\"差额\"", "1001", -1, "1:p()-dp() // balances the voucher", ""},
                   {"\"费用\"", "6601-1", 1, "100.25", ""},
                   {"\"折扣\"", "6601-3", -1, "0.25", ""},
                   {"pk()+\"@\"+pzt()", "6601-2", 1, "{pass} 2:p()", ""}});
    CTemplateVoucherRun run("3", 2024, 3, 15, *f.db);
    // Lines come out in the order of the passes, so the first line of the template lands third.
    EXPECT_EQ(Texts(RunThrough(run)), (std::vector<std::string>{
                                          "费用|6601-1|1|10025|0",
                                          "折扣|6601-3|-1|25|0",
                                          "差额|1001|-1|10000|0",
                                          "6601-2@20240315|6601-2|1|10025|0",
                                      }));
    EXPECT_EQ(run.LastShown().summaryFormula, "pk()+\"@\"+pzt()");
    EXPECT_EQ(run.LastShown().direction, "借");
    EXPECT_EQ(run.LastShown().amount, "100.25");
}

TEST(TemplateRun, StepModeStopsAtEachLineOfThePassAndPassesOverTheOthers)
{
    TemplateFile f;
    f.AddTemplate(4, "分步",
                  {{"\"a\"", "1001", 1, "10", ""},
                   {"\"b\"", "1001", -1, "1:p()", ""},
                   {"\"c\"", "1001", 1, "0", ""},
                   {"\"d\"", "1001", 1, "5", "x+"}});
    CTemplateVoucherRun run("4", 2024, 3, 15, *f.db);
    ASSERT_TRUE(run.Open());
    run.ToggleStepMode();
    EXPECT_EQ(run.RunButtonText(), "开始(&S)");
    std::vector<std::string> shown;
    // Validate runs before the body, so each entry shows the state after one OK. The bound of 10
    // keeps a run that never ends from hanging the test.
    for (int i = 0; i < 10 && run.Validate() == CTemplateVoucherRun::Answer::Stay; ++i)
        shown.push_back(run.LastShown().summary + " " + run.LastShown().amount + " " + run.RunButtonText());
    // a accepted; b passed over, c dropped (zero); d dropped (its quantity
    // formula fails); then pass 1: b. The last OK ends the run.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "a 10 继续(&S)");
    // A zero amount is shown as an empty text, hence the two spaces.
    EXPECT_EQ(shown[1], "c  继续(&S)");
    EXPECT_EQ(shown[2], "d 5 继续(&S)");
    // The 10 shows that line d, dropped for its bad quantity formula, did not add its 5 to the
    // debit total.
    EXPECT_EQ(shown[3], "b 10 确认(&S)");
    EXPECT_EQ(Texts(run.GeneratedLines()), (std::vector<std::string>{"a|1001|1|1000|0", "b|1001|-1|1000|0"}));
}

TEST(TemplateRun, MissingTemplatesLinesAndAccountsAreToldAndTheRunGoesOnWhereItCan)
{
    TemplateFile f;
    CTemplateVoucherRun missing("9", 2024, 3, 15, *f.db);
    // A missing template already fails in Open, while one without lines opens and is cancelled by
    // the first Validate.
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(f.messages, (std::vector<std::string>{"无此凭证分录模板！"}));

    f.messages.clear();
    f.AddTemplate(5, "空模板", {});
    CTemplateVoucherRun empty("5", 2024, 3, 15, *f.db);
    ASSERT_TRUE(empty.Open());
    EXPECT_EQ(empty.Validate(), CTemplateVoucherRun::Answer::Cancel);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"此模板未定义凭证分录行！"}));

    // An account text that is no code; every line zero: complete at once, no line.
    f.messages.clear();
    f.AddTemplate(6, "零", {{"\"x\"", "现金", 1, "1", ""}, {"\"y\"", "1001", 1, "0", ""}});
    CTemplateVoucherRun zero("6", 2024, 3, 15, *f.db);
    // A run that yields no line still takes the same two OKs, as RunThrough checks.
    EXPECT_TRUE(RunThrough(zero).empty());
    EXPECT_EQ(f.messages, (std::vector<std::string>{"科目“现金”出错！"}));
}

TEST(TemplateRun, TheVoucherMonthIsTheMonthOfTheFetchesThroughTheTemplateVariables)
{
    TemplateFile f;
    CFormulaVarTable vars(zw::kModuleNumber, 0);
    zw::AddFormulaVariables(vars); // #y is pzt(1): the voucher's month
    // The run is given only the database, so the variables have to be saved there before it
    // starts.
    vars.Save(*f.db);
    f.AddTemplate(7, "月末余额", {{"\"月末\"", "1001", 1, "yjm(1001)", ""}});
    // The balance of 1001 at the end of the month, from the rows: January,
    // then March with its carried row and a fen.
    for (const auto& [month, fen] : {std::pair{1, 80000LL}, {3, 81001LL}}) {
        // Only the month differs between the two runs. The same formula must give 800.00 for
        // January and 810.01 for March.
        CTemplateVoucherRun run("7", 2024, month, 28, *f.db);
        const CVoucherLineArray lines = RunThrough(run);
        // Stops before lines[0] is read from an empty result, and prints the last amount shown as
        // a hint.
        ASSERT_EQ(lines.size(), 1u) << run.LastShown().amount;
        EXPECT_EQ(ToFen(lines[0].MY), fen) << month;
    }
}

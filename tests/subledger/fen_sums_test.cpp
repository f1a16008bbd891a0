#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/ledgertextrow.h"
#include "subledger/ykcarry.h"
#include "subledger/ykpmrecord.h"
#include "subledger/yktemplaterun.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using yktest::SubLedgerFile;

namespace {

// The largest amount a line may carry.
constexpr double kLargest = 9'999'999'999'999.99;

// Last year's file and this year's, both with account 5501 kept by
// project (two lowest projects) and unit.
struct Years {
    Years()
    {
        for (SubLedgerFile* f : {&old, &open}) {
            for (const char* code : {"301", "30101", "30102"})
                f->AddPrg(code);
            f->AddUnit("001");
            f->AddSubLedgerAccount("5501", "3", "", true);
        }
    }
    // Doubles the rows of a table n times: 2^n copies of what it held.
    static void Double(SubLedgerFile& f, const std::string& table, int n)
    {
        const std::string columns = std::string("T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz") +
                                    (table == "PM" ? ",KNO0,KNO1,DW,JC" : "");
        for (int i = 0; i < n; ++i)
            f.Run("Insert Into " + table + "(" + columns + ") Select " + columns + " From " + table);
    }
    // What this year's file holds of sub-ledger lines and ledger lines.
    std::string Written()
    {
        return open.Codes("Select Count(*)&'/'&Sum(MY) From PM") + ";" +
               open.Codes("Select Count(*)&'/'&Sum(MY) From P0");
    }
    SubLedgerFile old, open;
};

using Pm = SubLedgerFile::Pm;

// The text a refusal gives the user, or "" when nothing was refused.
std::string Refusal(const std::function<void()>& work)
{
    try {
        work();
    } catch (const vo::db::DbError& e) {
        return e.UserMessage();
    }
    return {};
}

} // namespace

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
    CVoSql account;
    account.Bind(" Where KNO=?", std::string("5501"));
    const Case cases[] = {
        {"year carry: the balance of one combination",
         [](Years& y) {
             for (int i = 0; i < 2; ++i)
                 y.old.AddPm(
                     Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = kLargest});
         },
         [](Years& y) { return Refusal([&] { yk::CarryItem(4, *y.old.db, *y.open.db, {}); }); }},
        {"year carry: the ledger opening over the combinations",
         [](Years& y) {
             for (const char* project : {"30101", "30102"})
                 y.old.AddPm(
                     Pm{.account = "5501", .kno0 = project, .kno1 = "", .dw = "001", .amount = kLargest});
         },
         [](Years& y) { return Refusal([&] { yk::CarryItem(4, *y.old.db, *y.open.db, {}); }); }},
        {"year carry: past 64 bits",
         [](Years& y) {
             y.old.AddPm(Pm{.account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = kLargest});
             Years::Double(y.old, "PM", 14);
         },
         [](Years& y) { return Refusal([&] { yk::CarryItem(4, *y.old.db, *y.open.db, {}); }); }},
        {"opening entry beside the other openings",
         [](Years& y) {
             y.open.AddPm(Pm{
                 .account = "5501", .kno0 = "30101", .kno1 = "", .dw = "001", .amount = kLargest, .cer = ""});
         },
         [](Years& y) {
             CYkPmRecord line;
             line.KNO = "5501";
             line.KNOS[0] = "30102";
             line.DW = "001";
             line.F = 1;
             line.MY = kLargest;
             y.open.messages.clear();
             EXPECT_FALSE(SaveOpeningPmLine(*y.open.db, line));
             return y.open.messages.empty() ? std::string() : y.open.messages.back();
         }},
        {"entry template over two combinations",
         [](Years& y) {
             y.open.Run("Insert Into AUTDIR(N,NA,bz) Values(1,'项目费','2')");
             y.open.Run("Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'\"项目费\"',?,1,?,'')",
                        {std::string("5501\\30101;30102\\\\001"), std::string("9999999999999.99")});
         },
         [](Years& y) {
             CYkTemplateVoucherRun run("1", 2024, 1, 15, *y.open.db);
             EXPECT_TRUE(run.Open());
             run.Validate();
             EXPECT_TRUE(run.GeneratedLines().empty());
             EXPECT_TRUE(run.GeneratedPmLines().empty());
             return run.LastShown().amount;
         }},
        {"ledger book over the rows before its first month", ledgerRows,
         [&](Years& y) {
             CLedgerTextRowArray rows;
             return Refusal(
                 [&] { BuildBookRowsWhere("P0", account, "02", "02", " Order By T", rows, *y.open.db); });
         }},
        {"ledger month summary over the rows before its first month", ledgerRows,
         [&](Years& y) {
             CLedgerTextRowArray rows;
             return Refusal([&] { BuildMonthSummaryRowsWhere("P0", account, "02", "02", rows, *y.open.db); });
         }},
    };
    for (const Case& c : cases) {
        Years y;
        c.prepare(y);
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
        y.old.AddPm(Pm{.account = "5501", .kno0 = "30102", .kno1 = "", .dw = "001", .amount = 0.01});
        EXPECT_TRUE(yk::CarryItem(4, *y.old.db, *y.open.db, {}).empty());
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
        EXPECT_EQ(ToFen(run.GeneratedLines()[0].MY), 999'999'999'999'998LL);
        EXPECT_EQ(run.GeneratedPmLines().size(), 2u);
    }
}

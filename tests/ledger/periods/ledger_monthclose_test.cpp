/*
 * Tests the closing of a month from the right to close through the voucher checks, the question to
 * the user and the stored month to the log entry. The Closing fixture logs an operator in to a
 * 2024 year file, writes vouchers directly with SQL and runs CMonthClose with a fixed answer,
 * recording messages and questions. A login has to come before the database is used. SysTab.MM
 * holds the last closed month, so changing it moves a test to another point of the year.
 */
#include "ledger/periods/monthclose.h"
#include "tests/ledger/ledger_app_fixture.h"
#include "tests/shell/widgets/admin_fixture.h"

#include <gtest/gtest.h>

using ledgertest::LedgerApp;
using zw::CMonthClose;

namespace {

struct Voucher {
    // The number includes the class in front when classes are used, such as A001. A mark of 4
    // means reviewed, 0 unreviewed.
    const char* cer;
    const char* mk;
    std::vector<std::pair<int, double>> lines; // direction and amount
};

struct Closing : LedgerApp {
    Closing() { path = MakeYearFile(2024); }
    bool LoginAs(const std::string& op, const std::vector<std::string>& rights = {})
    {
        return Login(path, op, rights);
    }
    // Vouchers of a month, written straight into CERDIR and P0.
    void AddVouchers(const std::string& month, const std::vector<Voucher>& vouchers)
    {
        // Vouchers are dated the tenth of the month, and month must have two digits because it
        // goes into both T and TT. A voucher with an empty line list gets its CERDIR row but none
        // in P0, which is enough for the numbering cases.
        for (const Voucher& v : vouchers) {
            Db().Execute(
                "Insert Into CerDir(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values(?,?,'102','',0,'0',?,?,'0')",
                vo::db::kFailOnError,
                std::vector<vo::db::Value>{"2024" + month + "10", std::string(v.cer), std::string(v.mk),
                                           month});
            // Line numbers start again at 1 in each voucher.
            int rn = 0;
            for (const auto& [f, my] : v.lines)
                Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                             "Values(?,?,?,'摘要','1001',?,?,0,?,?,'102','0','0')",
                             vo::db::kFailOnError,
                             std::vector<vo::db::Value>{
                                 "2024" + month + "10", std::string(v.cer), static_cast<long long>(++rn),
                                 static_cast<long long>(f), my, std::string(v.mk), month});
        }
    }
    long ClosedMonths() { return Count("Select MM From SysTab"); }
    CMonthClose::Result Run(bool yes = true)
    {
        // Both lists are emptied first, so a check after Run sees the texts of that run alone.
        // Every question gets the same answer, and a new CMonthClose keeps state of an earlier run
        // out.
        messages.clear();
        questions.clear();
        CMonthClose close(Db(), app);
        return close.Run([&](const std::string& text) {
            questions.push_back(text);
            return yes;
        });
    }

    std::string path;
    std::vector<std::string> questions;
};

// A month of two balanced vouchers of 100.
const std::vector<Voucher> kTwoVouchers = {{"0001", "4", {{1, 100}, {-1, 100}}},
                                           {"0002", "4", {{1, 100}, {-1, 60}, {-1, 40}}}};

} // namespace

TEST(MonthClose, OnlyTheAdministratorOrTheClosingRightMayCloseAndTheCloseChecksAgain)
{
    Closing f;
    struct Case {
        const char* op;
        std::vector<std::string> rights;
        bool allowed;
    };
    const Case cases[] = {
        {"102", {"0116", "0117"}, false},
        {"102", {"0119"}, true},
        {"101", {}, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.LoginAs(c.op, c.rights)) << c.op;
        EXPECT_EQ(zw::MayCloseMonth(f.app), c.allowed) << c.op;
        // The file is shared by the cases and the months closed add up, so each case compares with
        // the count just before it: 0 stays 0, then 0 becomes 1 and 1 becomes 2.
        const long before = f.ClosedMonths();
        // Run is called even where MayCloseMonth said no, to show that the close tests the right
        // itself and does not rely on its caller. The month is empty, and the default yes lets the
        // allowed cases through.
        const CMonthClose::Result result = f.Run();
        EXPECT_EQ(result, c.allowed ? CMonthClose::Result::Closed : CMonthClose::Result::Refused) << c.op;
        EXPECT_EQ(f.ClosedMonths(), before + (c.allowed ? 1 : 0)) << c.op;
        if (!c.allowed) {
            EXPECT_EQ(f.messages, std::vector<std::string>{CMonthClose::kNoRightText});
        }
    }
}

TEST(MonthClose, AMonthWithoutVouchersIsClosedOnlyWhenTheUserInsists)
{
    Closing f;
    ASSERT_TRUE(f.LoginAs("101"));
    EXPECT_EQ(CMonthClose(f.Db(), f.app).DisplayText(), "2024 年 01 月");
    EXPECT_EQ(f.Run(false), CMonthClose::Result::Cancelled);
    EXPECT_EQ(f.questions, std::vector<std::string>{CMonthClose::kEmptyMonthText});
    EXPECT_EQ(f.ClosedMonths(), 0);
    // Yes closes the month, and the closing ends as closed, not as cancelled.
    EXPECT_EQ(f.Run(true), CMonthClose::Result::Closed);
    EXPECT_EQ(f.ClosedMonths(), 1);
    EXPECT_EQ(CMonthClose(f.Db(), f.app).MonthText(), "02");

    f.Db().Execute("Update SysTab Set MM=12");
    CMonthClose closed(f.Db(), f.app);
    EXPECT_TRUE(closed.YearClosed());
    // The month to close is MM plus 1, so a finished year gives 13, which is no calendar month.
    // YearClosed has to be asked before the text is used as one.
    EXPECT_EQ(closed.MonthText(), "13");
    EXPECT_EQ(f.Run(), CMonthClose::Result::Refused);
    EXPECT_EQ(f.messages, std::vector<std::string>{CMonthClose::kYearClosedText});
    // The refusal comes before any question, so the user is not asked about a month that cannot be
    // closed.
    EXPECT_TRUE(f.questions.empty());
    EXPECT_EQ(f.ClosedMonths(), 12);
}

TEST(MonthClose, AMonthIsClosedOnlyWhenItsVouchersAreReviewedNumberedAndBalanced)
{
    struct Case {
        const char* name;
        std::vector<std::string> classes;
        std::vector<Voucher> vouchers;
        const char* refusal; // nullptr: the month closes
    };
    // Vouchers without lines balance at zero, so the numbering cases test numbering alone. B101 is
    // number 01 of class B1, and read with A's length it would be 101. A001 and a001 are each the
    // first of their own class. For the balance, 99.99 is 9999 fen against 10000 and fails, while
    // 99.99998 rounds to 10000 and passes.
    const Case cases[] = {
        {"in order", {}, kTwoVouchers, nullptr},
        {"unreviewed",
         {},
         {{"0001", "4", {{1, 5}, {-1, 5}}}, {"0002", "0", {{1, 5}, {-1, 5}}}},
         CMonthClose::kUnreviewedText},
        {"gap", {}, {{"0001", "4", {}}, {"0002", "4", {}}, {"0004", "4", {}}}, CMonthClose::kGapText},
        {"gap in a class",
         {"A", "B"},
         {{"A001", "4", {}}, {"A002", "4", {}}, {"A004", "4", {}}, {"B001", "4", {}}},
         "本月“A”类凭证号不连续，不能结账!"},
        {"classes counted apart",
         {"A", "B"},
         {{"A001", "4", {}}, {"A002", "4", {}}, {"B001", "4", {}}},
         nullptr},
        {"letter case differs", {"A", "a"}, {{"A001", "4", {}}, {"a001", "4", {}}}, nullptr},
        // Each class by its own length: B1 vouchers are not measured by A's.
        {"classes of two lengths",
         {"A", "B1"},
         {{"A001", "4", {}}, {"B101", "4", {}}, {"B102", "4", {}}},
         nullptr},
        {"unbalanced by a fen", {}, {{"0001", "4", {{1, 100}, {-1, 99.99}}}}, CMonthClose::kUnbalancedText},
        // Debit equals credit in whole fen.
        {"less than half a fen", {}, {{"0001", "4", {{1, 100}, {-1, 99.99998}}}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new year file for each case, since vouchers, classes or a closed month left from the
        // case before would change the result.
        Closing f;
        ASSERT_TRUE(f.LoginAs("102", {zw::kMonthCloseRight}));
        for (const std::string& cls : c.classes)
            f.Db().Execute("Insert Into CerCls(CNO,NA) Values(?,'类')", vo::db::kFailOnError,
                           std::vector<vo::db::Value>{cls});
        f.AddVouchers("01", c.vouchers);
        // An empty text means that nothing stands against closing. The null pointer of a passing
        // case is turned into "" because a string cannot be compared with null.
        EXPECT_EQ(CMonthClose(f.Db(), f.app).CheckVouchers(), c.refusal ? c.refusal : "");
        const CMonthClose::Result result = f.Run();
        if (c.refusal) {
            EXPECT_EQ(result, CMonthClose::Result::Refused);
            EXPECT_EQ(f.messages, std::vector<std::string>{c.refusal});
            // The checks run before the confirmation, so a refused month produces its message and
            // no question.
            EXPECT_TRUE(f.questions.empty());
            EXPECT_EQ(f.ClosedMonths(), 0);
        } else {
            EXPECT_EQ(result, CMonthClose::Result::Closed);
            EXPECT_EQ(f.questions, std::vector<std::string>{CMonthClose::kConfirmText});
            EXPECT_EQ(f.ClosedMonths(), 1);
        }
    }
}

TEST(MonthClose, AnsweringNoChangesNothingAndAClosedMonthIsLogged)
{
    Closing f;
    ASSERT_TRUE(f.LoginAs("101"));
    // Two closed months make March the next one, so the vouchers below have to be those of month
    // 03.
    f.Db().Execute("Update SysTab Set MM=2");
    f.AddVouchers("03", kTwoVouchers);
    admintest::TestLog log(f.dir.path().string());
    // Reads the log again at each call and keeps only code 104, so entries of other operations
    // cannot disturb the comparison.
    const auto closings = [&] {
        std::vector<std::string> notes;
        for (const auto& [code, note] : log.Lines())
            if (code == 104)
                notes.push_back(note);
        return notes;
    };
    EXPECT_EQ(f.Run(false), CMonthClose::Result::Cancelled);
    EXPECT_EQ(f.ClosedMonths(), 2);
    // A cancelled close must leave no trace in the log, just as it leaves MM at 2.
    EXPECT_TRUE(closings().empty());
    EXPECT_EQ(f.Run(true), CMonthClose::Result::Closed);
    EXPECT_EQ(f.ClosedMonths(), 3);
    EXPECT_EQ(closings(), std::vector<std::string>{"03 月份结账"});
}

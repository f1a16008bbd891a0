// The cash journals' fetch functions: balances and turnovers of the counted
// journal rows by account, month and year file.

#include "cash/xmfetch.h"
#include "cash/xmschema.h"
#include "foundation/caculatechild.h"
#include "foundation/formulavar.h"
#include "ledger/ledgermodule.h"
#include "tests/cash/cash_fixture.h"
#include "tests/ledger/fetch_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Result type expected of a successful formula. In the tables passed to Check, the third column
// holds either this or a negative error code, and an error row has nullptr for its text.
constexpr int N = kCalcNumber;

// One journal row to insert. Expected figures below are worked out from these rows, so changing
// one shifts several results.
struct Row {
    const char* month;
    // Blank or empty marks an opening balance, which SetUp stores with RN 0. A mark of "1" gets MK
    // '0' and stays out of the sums, while the others get MK '4'.
    const char* cer;
    const char* code;
    // Sign of the row: 1 for debit, -1 for credit. A balance is the sum of f times my, so 1001 in
    // month 1 gives 1000 + 200 - 50 = 1150.
    int f;
    double my;
    double nu;
};

class XmFetch : public ledgertest::FetchTest {
protected:
    void SetUp() override
    {
        // The year file must be open before the rows can be inserted through db.
        OpenYearFile(CheckCashSchema);
        // #y is the ledger's voucher month.
        app.AddModule(std::make_unique<ledgertest::LedgerFetchModule>());
        app.AddModule(std::make_unique<cashtest::CashHooks>());
        int rn = 0;
        for (const Row& r : std::initializer_list<Row>{
                 {"01", "    ", "1001", 1, 1000, 0},
                 {"01", "", "2202", -1, 600, 0},
                 {"01", "0", "1001", 1, 200, 0},
                 {"01", "2", "1001", -1, 50, 0},
                 {"01", "1", "1001", 1, 9999, 0}, // the other party's only: never counts
                 {"02", "0", "1002-1", 1, 300, 0},
                 {"02", "0", "1002-2", -1, 710, 100},
                 {"03", "2", "2202", 1, 100, 0},
                 {"03", "0", "1001", -1, 0.125, 0},
             }) {
            const std::string mark = r.cer;
            // The month is stored twice, inside the date T and as the two-digit TT that the
            // plain-sum test compares as text.
            db->Execute("Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                        "Values(?,?,?,'摘要',?,?,?,?,?,?,'102','0','0')",
                        vo::db::kFailOnError,
                        std::vector<vo::db::Value>{std::string("2024") + r.month + "15", mark,
                                                   static_cast<long long>(mark.find_first_not_of(' ') ==
                                                                                  std::string::npos
                                                                              ? 0
                                                                              : ++rn),
                                                   std::string(r.code), static_cast<long long>(r.f), r.my, r.nu,
                                                   std::string(mark == "1" ? "0" : "4"), std::string(r.month)});
        }
        UseLedgerVariables();
    }

    // Answers OK to each message while the fixture lives. As a member it is in place before SetUp
    // runs.
    vo::fw::ScopedMessageHandler handler{[](const QString&, int) { return vo::fw::msg::IdOk; }};
};

} // namespace

TEST_F(XmFetch, BalancesAndTurnoversReadTheCountedRowsByAccountMonthAndColumn)
{
    // The 0.125 credit of month 3 appears as 50.13 in the turnover and 1149.87 in the balance,
    // which fits 0.13 being added in both: 50 + 0.13 and 1150 - 0.13. For xmtjm and xmtdm, 1002 is
    // split into its sub-accounts: debit is 1149.87 + 300 = 1449.87, credit is 710 + 500 = 1210,
    // with no netting of 300 against 710.
    Check({
        {"xmyjc(1001,1)", "1000", N},
        {"xmyc(1001,1)", "1000", N},
        {"xmy(1001,1)", "1150", N},
        {"xmyjm(1001,1)", "1150", N},
        {"xmmdy(2202,1)", "600", N},
        {"xmydm(2202,3)", "500", N},
        {"xmf(1001,1)", "200", N},
        {"xmfj(1001,1)", "200", N},
        {"xmfd(1001,1)", "50", N},
        {"xmnj(1001,1)", "150", N},
        {"xmnd(1001,1)", "-150", N},
        // A code takes its sub-accounts; months as a list sum each month.
        {"xmnj(1002,2)", "-410", N},
        {"xmfj(1001;1002,1;2)", "500", N},
        {"xmfd(1001,\"1:3\")", "50.13", N},
        // Upper case reads the quantity or foreign amount.
        {"xmYJM(1002-2,3)", "-100", N},
        {"xmyjm(1002-2,3)", "-710", N},
        // #y (month 3) by default.
        {"xmyjm(1001)", "1149.87", N},
        // Debit and credit balances of the single accounts.
        {"xmtjm(1001;1002;2202)", "1449.87", N},
        {"xmtdm(1001;1002;2202)", "1210", N},
        // Errors: a range or a list where one month is needed; argument count.
        {"xmyjm(1001,\"1:3\")", nullptr, -208},
        {"xmyjm(1001,1;3)", nullptr, -209},
        {"xmfj()", nullptr, -11},
        {"xmfj(1001,1,,1)", nullptr, -12},
    });
}

TEST_F(XmFetch, OnlyNamesOfThisModuleAreAnswered)
{
    std::string result;
    int type = 0;
    // A return of 0 means the name is not answered here. The list covers unknown endings, a
    // missing or partial prefix, and the bare prefix.
    for (const char* name : {"xmyx", "xmfx", "yjm", "xyjm", "xm"})
        EXPECT_EQ(xm::EvalFetchFunction(calc, name, "1001", result, type), 0) << name;
}

TEST_F(XmFetch, ABalanceEqualsThePlainSumOfItsCountedRows)
{
    // The hyphen in the pattern keeps out codes that merely begin with 1001. Stopping at month 2
    // leaves out the 0.125 row, so the sum is exactly 1150 and rounding plays no part.
    const double plain = db->Query("Select Sum(F*MY) From PX Where MK='4' And (KNO='1001' Or KNO Like '1001-%') "
                                   "And TT<='02'")
                             .GetDouble(0);
    std::string result;
    int type = 0;
    ASSERT_TRUE(calc.Evaluate("xmyjm(1001,2)", result, type));
    EXPECT_DOUBLE_EQ(std::stod(result), plain);
}

TEST_F(XmFetch, ABalanceThatIsNoAmountIsRefusedWithTheSumError)
{
    // The new row alone nearly fills thirteen integer digits. With the 1149.87 already on 1001,
    // the balance passes 10000000000000, and the debit total over both accounts is larger still.
    for (const char* code : {"1001", "2202"})
        db->Execute("Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                    "Values('20240415','0',20,'摘要',?,1,9999999999999.99,0,'4','04','102','0','0')",
                    vo::db::kFailOnError, std::vector<vo::db::Value>{std::string(code)});
    Check({
        {"xmyjm(1001,4)", nullptr, kCalcSumOutOfBounds},
        {"xmtjm(1001;2202,4)", nullptr, kCalcSumOutOfBounds},
    });
}

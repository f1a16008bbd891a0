/*
 * Evaluates ledger formulas such as fj(1001,1) and compares the results. SetUp writes voucher
 * lines straight into two year files, an open one of 2024 and another of 2023, and sets the
 * ledger's variables. Each row given to Check then holds a formula, the expected text and the
 * type, or a null text and a negative error code. A zero amount is expected as an empty text of
 * number type. Tests that need other data add their own lines first, in months the shared data
 * leaves free or in the table PM.
 */
#include "foundation/caculatechild.h"
#include "foundation/formulavar.h"
#include "ledger/ledgerfetch.h"
#include "ledger/ledgermodule.h"
#include "tests/ledger/fetch_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int N = kCalcNumber;
constexpr int T = kCalcText;

// A ledger year file of an account set under the data root $HOME/岚衡数据/.
std::unique_ptr<vo::db::Database> MakeYearFile(const std::string& path, int year)
{
    // The ledger's schema check is passed along so that the file has P0, which AddLines fills.
    return ledgertest::MakeYearFile(path, year, CheckLedgerSchema);
}

// One row of P0. f is 1 for debit and -1 for credit, my the amount and nu the quantity or foreign
// amount. An mk of "4" marks a reviewed line, and bz is the status digit that names such as fd12
// select by.
struct Line {
    const char* month;
    const char* cer;
    const char* code;
    int f;
    double my;
    double nu;
    const char* mk;
    const char* bz;
};

void AddLines(vo::db::Database& db, std::initializer_list<Line> lines)
{
    // Numbered through the whole call, not anew for each voucher, and from 1 again in the next
    // call.
    int rn = 0;
    for (const Line& l : lines) {
        // The month is stored twice, within the date T (always the 15th) and alone in TT.
        db.Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                   "Values(?,?,?,'摘要',?,?,?,?,?,?,'102','0',?)",
                   vo::db::kFailOnError,
                   std::vector<vo::db::Value>{std::string("2024") + l.month + "15", std::string(l.cer),
                                              static_cast<long long>(++rn), std::string(l.code),
                                              static_cast<long long>(l.f), l.my, l.nu, std::string(l.mk),
                                              std::string(l.month), std::string(l.bz)});
    }
}

class LedgerFetch : public ledgertest::FetchTest {
protected:
    void SetUp() override
    {
        OpenYearFile(CheckLedgerSchema);
        // Without a registered ledger module the evaluator would have nobody to ask for names such
        // as fj.
        app.AddModule(std::make_unique<ledgertest::LedgerFetchModule>());

        auto last = MakeYearFile(otherPath, 2023);
        // An amount that occurs nowhere in the open file, so a result of 77.7 shows which file was
        // read.
        AddLines(*last, {{"12", "0001", "1001", 1, 77.7, 0, "4", "0"}});
        last->Close();

        // Opening rows (four blanks), then January to March; a voucher of
        // March is not reviewed yet.
        AddLines(*db, {
                          {"01", "    ", "1001", 1, 1000, 0, "4", "0"},
                          {"01", "    ", "1002-1", 1, 5000, 0, "4", "0"},
                          {"01", "    ", "2202", -1, 6000, 0, "4", "0"},
                          {"01", "0001", "1002-1", 1, 300, 0, "4", "0"},
                          {"01", "0001", "6001", -1, 300, 0, "4", "0"},
                          {"01", "0002", "1001", 1, 100, 0, "4", "1"},
                          {"01", "0002", "1002-1", -1, 100, 0, "4", "1"},
                          {"02", "0001", "2202", 1, 2000, 0, "4", "2"},
                          {"02", "0001", "1002-1", -1, 1200, 0, "4", "2"},
                          {"02", "0001", "1002-2", -1, 800, 100, "4", "2"},
                          {"03", "0001", "1002-2", 1, 827.7, 150, "4", "0"},
                          {"03", "0001", "6001", -1, 827.7, 0, "4", "0"},
                          {"03", "0002", "1001", 1, 50, 0, "0", "0"},
                          {"03", "0002", "6001", -1, 50, 0, "0", "0"},
                          {"03", "0003", "1403", 1, 60, 3, "4", "0"},
                          {"03", "0003", "1002-1", -1, 60, 0, "4", "0"},
                          // Three half fen round each to a whole fen.
                          {"06", "0001", "1001", 1, 0.015, 0, "4", "0"},
                          {"06", "0001", "1001", 1, 0.015, 0, "4", "0"},
                          {"06", "0001", "1001", 1, 0.015, 0, "4", "0"},
                          {"06", "0001", "6001", -1, 0.06, 0, "4", "0"},
                      });
        UseLedgerVariables();
    }

    // Inside a formula a path has to be a text constant, hence the double quotes.
    static std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

    // Messages are answered with OK and dropped, as these tests look only at results and error
    // codes.
    vo::fw::ScopedMessageHandler handler{[](const QString&, int) { return vo::fw::msg::IdOk; }};
};

} // namespace

TEST_F(LedgerFetch, BalancesAndTurnoversReadReviewedRowsByMonthsAccountsAndColumn)
{
    // By hand: yjm(1002,2) is 5000 + 300 - 100 - 1200 - 800 = 3200 over both sub-accounts, and
    // yjm(1001;1002-2,3) is 1100 + (827.7 - 800) = 1127.7. fd over months 1 to 3 is 100 + 1200 +
    // 800 + 60 = 2160; fd12 leaves out the 60, whose bz is 0. In June each 0.015 becomes 0.02
    // before adding, which gives 0.06, where rounding the sum 0.045 would give 0.05.
    Check({
        // Opening balance of January: the rows without a voucher number.
        {"yjc(1001,1)", "1000", N},
        {"yc(1001,1)", "1000", N},
        {"yjm(1001,1)", "1100", N},
        {"jy(1001,1)", "1100", N},
        {"y(1001,1)", "1100", N},
        // The unreviewed voucher of March does not count; #y (month 3) is the default.
        {"yjm(1001)", "1100", N},
        {"yjm(1001,,zw())", "1100", N},
        // A code selects its sub-accounts.
        {"fj(1002,1)", "300", N},
        {"fd(1002,1)", "100", N},
        {"nj(1002,1)", "200", N},
        {"nd(1002,1)", "-200", N},
        {"f(1002,1)", "300", N},
        // Ranges and lists of months; opening rows are never turnover.
        {"fj(1002,\"1:3\")", "1127.7", N},
        {"fj(1002,\"3:1\")", "1127.7", N},
        {"fd(1002,1;3)", "160", N},
        {"fd(1002,\"1\";\"3\")", "160", N},
        {"fj(1001,1)", "100", N},
        {"ydm(2202,3)", "4000", N},
        {"ydc(2202,2)", "6000", N},
        {"yjm(1002,2)", "3200", N},
        {"yjm(1001;1002-2,3)", "1127.7", N},
        // Upper-case names read NU: quantities and foreign amounts.
        {"YJM(1002-2,3)", "50", N},
        {"YJM(1403,3)", "3", N},
        {"yjm(1403,3)", "60", N},
        {"FD(1002,2)", "100", N},
        // Status digits restrict the rows by bz.
        {"fd(1002,\"1:3\")", "2160", N},
        {"fd12(1002,\"1:3\")", "2100", N},
        {"fd1(1002,\"1:3\")", "100", N},
        {"fj2(2202,2)", "2000", N},
        // Nothing reviewed is 0, not an error; every amount is summed in whole fen.
        {"yjm(5001,3)", "", N},
        {"fj(1001,6)", "0.06", N},
        {"nj(1001;6001,6)", "", N},
        {"nj(1001,6)", "0.06", N},
        // A balance takes one month.
        {"yjm(1001,1;2)", nullptr, -209},
        {"fd(1002,\"1;3\")", nullptr, -207},
        {"yjc(1001,\"1:3\")", nullptr, -208},
        {"fj(1001,\"1:\")", nullptr, -207},
        {"fj()", nullptr, -11},
        {"fj(1001,1,zw(),1)", nullptr, -12},
    });
}

// The balance is struck for each account first and then added to the debit or credit total. At the
// end of February 1002-1 stands at 4000 debit and 1002-2 at 800 credit, so tjm is 4000 and tdm
// 800, while yjm nets them to 3200. In March 1002-2 turns to 27.7 debit, so tjm is 3940 + 27.7 =
// 3967.7 and the credit side is empty.
TEST_F(LedgerFetch, PerAccountTotalsTakeEachAccountOnTheSideItStands)
{
    Check({
        {"tjm(1002,2)", "4000", N},
        {"tdm(1002,2)", "800", N},
        {"yjm(1002,2)", "3200", N},
        {"tjc(1002,3)", "4000", N},
        {"tdc(1002,3)", "800", N},
        {"tjm(1002,3)", "3967.7", N},
        {"tdm(1002,3)", "", N},
        {"TDM(1002,2)", "100", N},
        {"tdm(2202;1002,3)", "4000", N},
    });
}

TEST_F(LedgerFetch, AnAccountWithProjectOrUnitPartsReadsTheSubLedgerLines)
{
    // The first element spells out std::tuple because the type of the list can't be deduced from
    // bare braces; the others convert to it.
    for (const auto& [kno0, f, my] :
         {std::tuple{"01", 1, 500.0}, {"011", 1, 70.0}, {"02", 1, 30.0}, {"02", -1, 200.0}})
        db->Execute("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,bz) "
                    "Values('20240120','0009',1,'1122',?,'','',?,?,0,'4','01','0')",
                    vo::db::kFailOnError,
                    std::vector<vo::db::Value>{std::string(kno0), static_cast<long long>(f), my});
    // The code 01 takes in 011, so 500 + 70 = 570. With every project the balance is 570 + 30 -
    // 200 = 400, and by project the 170 of 02 falls on the credit side. Backslashes are doubled
    // for C++, so the last formula has five separators after the account, which is refused, while
    // three are accepted.
    Check({
        // A project code is a prefix.
        {"fj(1122\\01,1)", "570", N},
        {"fj(1122\\02,1)", "30", N},
        {"yjm(1122\\,1)", "400", N},
        {"yjm(1122\\\\\\,1)", "400", N},
        {"tjm(1122\\,1)", "570", N},
        {"tdm(1122\\,1)", "170", N},
        // The account alone reads P0, which has no line of 1122.
        {"yjm(1122,1)", "", N},
        {"yjm(1122\\\\\\\\\\,1)", nullptr, -215},
    });
}

TEST_F(LedgerFetch, AnotherYearFileIsReadOnlyAndOnlyUnderTheDataRoot)
{
    vo::test::TempDir elsewhere;
    const std::string outside = elsewhere.file("2023.ykd");
    // A real year file with the ledger's tables, so that its refusal below can only come from
    // where it lies.
    MakeYearFile(outside, 2023)->Close();
    // A name that starts under the root but leads out of it.
    const std::string sneaky =
        (root / ".." / ".." / std::filesystem::relative(outside, m_dir.path())).string();
    Check({
        {"fj(1001,12," + Quoted(otherPath) + ")", "77.7", N},
        {"yjm(1001,12," + Quoted(otherPath) + ")", "77.7", N},
    });
    // The other file stays attached to the calculator after the checks above, so its mode can be
    // examined here.
    ASSERT_TRUE(calc.m_dbOther);
    EXPECT_TRUE(calc.m_dbOther->IsReadOnly());
    // zw() leads back to the open file although another was just read: 1100 plus the 0.06 of June.
    // A missing file under the root gives the same -206 as one outside it.
    Check({
        {"yjm(1001,12,zw())", "1100.06", N},
        {"fj(1001,12," + Quoted(outside) + ")", nullptr, -206},
        {"fj(1001,12," + Quoted(sneaky) + ")", nullptr, -206},
        {"fj(1001,12," + Quoted((root / "测试单位" / "1999.ykd").string()) + ")", nullptr, -206},
    });
    // Opening a missing file must not create it, or a mistyped year would leave an empty year file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(root / "测试单位" / "1999.ykd"));

    // #z may name the other year, and the open one is still reached by name.
    calc.m_varTable.RemoveAll();
    // The value is quoted so that it evaluates to a text; with #y at 12, yjm(1001) then reads
    // December of the 2023 file without naming either.
    calc.m_varTable.Add(CFormulaVar("#z", Quoted(otherPath), CFormulaVar::kText, ""));
    calc.m_varTable.Add(CFormulaVar("#y", "12", CFormulaVar::kNumber, ""));
    Check({{"yjm(1001)", "77.7", N}, {"yjm(1001,3," + Quoted(yearPath) + ")", "1100", N}});
}

TEST_F(LedgerFetch, CodesAndPatternsFromFormulasAreBoundNeverPastedIntoSql)
{
    // 100* matches 1001 and 1002-1, which gives 1100 + 5200 = 6300 for January. A code may also be
    // the result of an expression, as in "10"+"01". The quote character in the last code is
    // refused with an error and doesn't reach the data.
    Check({
        {"fj(\"1001\",1)", "100", N},
        {"fj(\"10\"+\"01\",1)", "100", N},
        {"yjm(100*,1)", "6300", N},
        {"yjm(\"10?1\",1)", "1100", N},
        {"yjm(\"1001'\",1)", nullptr, -215},
    });
    // The 20 lines that SetUp wrote, all still there.
    EXPECT_EQ(db->Query("Select Count(*) From P0").GetLong(0), 20);
}

TEST_F(LedgerFetch, TheEntryContextGivesTheVoucherDateTotalsAndAccountTexts)
{
    // The functions pzt, p and pk read the voucher being entered, not the database, so the test
    // fills m_entry by hand. The whole account text and its parts are separate fields and have to
    // be set to agree.
    calc.m_entry.dDebit = 1234.5;
    calc.m_entry.dCredit = 0;
    calc.m_entry.sMain = "1002-1\\01";
    calc.m_entry.sParts[0] = "1002-1";
    calc.m_entry.sParts[1] = "01";
    // A fractional index is cut, not rounded: pzt(1.9) gives the month like pzt(1). A text index
    // is an error. pk(3) is a valid part that is empty here, while pk(4) is past the last one and
    // gives -15.
    Check({
        {"pzt()", "20240331", T},
        {"pzt(0)", "2024", N},
        {"pzt(1)", "3", N},
        {"pzt(2)", "31", N},
        {"pzt(1.9)", "3", N},
        {"pzt(\"1\")", nullptr, -14},
        {"p()", "1234.50", N},
        {"jp()+pj()", "2469", N},
        {"dp()", "", N},
        {"pk()", "1002-1\\01", T},
        {"pk(0)", "1002-1", T},
        {"pk(1)", "01", T},
        {"pk(3)", "", T},
        {"pk(4)", nullptr, -15},
        {"p(1)", nullptr, -12},
    });
}

TEST_F(LedgerFetch, NamesThatAreNotTheLedgersAreLeftToTheEvaluator)
{
    // The first three resemble ledger names but carry an x. Their -7 has to come from the
    // evaluator, and abs still works, so the ledger must decline a name it doesn't know instead of
    // reporting an error of its own.
    Check({
        {"yx(1001)", nullptr, -7},
        {"yjx(1001)", nullptr, -7},
        {"kj1x(1001,1002)", nullptr, -7},
        {"abs(-2)", "2.000000", N},
    });
}

TEST_F(LedgerFetch, CorrespondenceMeasuresWhatPassedBetweenTwoGroupsWithinVouchers)
{
    // April: A (1001) takes 60 of a voucher's 100 from B (6001); then A and
    // D (1403) take 100 from B. May: both sides carry other accounts.
    AddLines(*db, {
                      {"04", "0001", "1001", 1, 100, 0, "4", "1"},
                      {"04", "0001", "6001", -1, 60, 0, "4", "1"},
                      {"04", "0001", "2202", -1, 40, 0, "4", "1"},
                      {"04", "0002", "1001", 1, 60, 0, "4", "0"},
                      {"04", "0002", "1403", 1, 40, 0, "4", "0"},
                      {"04", "0002", "6001", -1, 100, 0, "4", "0"},
                      {"04", "0003", "2202", 1, 5, 0, "4", "0"},
                      {"04", "0003", "6001", -1, 5, 0, "4", "0"},
                      {"05", "0001", "1001", 1, 60, 0, "4", "0"},
                      {"05", "0001", "1403", 1, 40, 0, "4", "0"},
                      {"05", "0001", "6001", -1, 70, 0, "4", "0"},
                      {"05", "0001", "2202", -1, 30, 0, "4", "0"},
                  });
    // These rows name pairs of debit and credit accounts that tp adds up by number. The formulas
    // write 1 for 0001, and a number without a row, such as 9, adds nothing.
    db->Execute("Insert Into Flxz(KNO,NA,KNOj,KNOd,Use0,Use1) Values('0001','收入','1001','6001','1','1')");
    db->Execute("Insert Into Flxz(KNO,NA,KNOj,KNOd,Use0,Use1) Values('0002','材料','1403','6001','1','1')");
    // tl(1001,6001,4) is 60 from each of the first two vouchers, 120 in all. In May 1001 and 1403
    // face 6001 and 2202, so the share between two of them can't be determined and the result is
    // -210, also for a range that includes May. kj takes 6001's net of -165 and gives back the
    // 120, leaving -45; kd does so for 1001 seen from the credit side, -160 + 120 = -40.
    Check({
        {"tl(1001,6001,4)", "120", N},
        {"tl(6001,1001,4)", "", N},
        {"tl(1001,2202,4)", "40", N},
        {"tl1(1001,6001,4)", "60", N},
        {"tl(1403,6001,4)", "40", N},
        {"tl(1001,6001,5)", nullptr, -210},
        {"tl(1001,6001,\"4:5\")", nullptr, -210},
        {"tll(1001,6001,4)", "120", N},
        {"tll(6001,1001,4)", "-120", N},
        {"tll(1001,1001,4)", "", N},
        {"tp(\"1;2;9\",4)", "160", N},
        {"tp(\"9\",4)", "", N},
        {"tp1(\"1;2\",4)", "60", N},
        {"tpp(\"1\",4)", "120", N},
        // The net turnover of one group without its exchanges with the other.
        {"kj(1001,6001,4)", "-45", N},
        {"k(1001,6001,4)", "-45", N},
        {"kd(1001,6001,4)", "-40", N},
        {"dk(1001,6001,4)", "-40", N},
        {"tl(1001)", nullptr, -11},
        {"tl(1001,6001,4,zw(),1)", nullptr, -12},
    });
}

TEST_F(LedgerFetch, ASumThatIsNoAmountIsRefusedWithTheSumError)
{
    // In April two vouchers take the largest amount each from 6001 to 1001
    // and to 2202: every line is an amount, their sums are not.
    constexpr double kLargest = 9'999'999'999'999.99;
    AddLines(*db, {
                      {"04", "0001", "1001", 1, kLargest, 0, "4", "0"},
                      {"04", "0001", "6001", -1, kLargest, 0, "4", "0"},
                      {"04", "0002", "1001", 1, kLargest, 0, "4", "0"},
                      {"04", "0002", "6001", -1, kLargest, 0, "4", "0"},
                      {"04", "0003", "2202", 1, kLargest, 0, "4", "0"},
                      {"04", "0003", "6001", -1, kLargest, 0, "4", "0"},
                  });
    // The limit has to hold in each way of adding up: turnover, balance, totals by account and
    // correspondence. In tl each voucher alone contributes an allowed amount, and only the sum of
    // the two goes beyond it.
    Check({
        {"fj(1001,4)", nullptr, kCalcSumOutOfBounds},
        {"ydm(6001,4)", nullptr, kCalcSumOutOfBounds},
        {"tjm(1001;2202,4)", nullptr, kCalcSumOutOfBounds},
        {"tl(1001,6001,4)", nullptr, kCalcSumOutOfBounds},
    });
}

// The voucher summary table without a window: the chosen vouchers summed per
// account of one level, stepping into sub-accounts and back, the head
// fields, the total row's difference, the details of an account for the
// information box, and the selection that never stays in the year file.

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/vouchers/vozwpzalldoc.h"
#include "tests/ledger/ledger_fixture.h"
#include "tests/sheet/layoutfixture.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// A year file with layout tables and a few accounts, from which a test opens the summary document
// without a window. The document gets pointers to the database and to params held here, so the
// fixture must outlive it.
struct Summary : ledgertest::LedgerFile {
    Summary()
    {
        vo::test::CreateLayoutTables(*db);
        // Numbers 2, 10 and 101 tell numeric order from text order, which would put 10 and 101
        // before 2. 1002 has two sub-accounts for stepping into, while 1001 has none.
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{{"1001", "库存现金"},
                                                                                         {"1002", "银行存款"},
                                                                                         {"1002-1", "工行"},
                                                                                         {"1002-2", "建行"},
                                                                                         {"2", "短期借款"},
                                                                                         {"10", "应收票据"},
                                                                                         {"101", "其他"}})
            EXPECT_TRUE(AddAccount(code, name));
        // Adding accounts may leave messages behind; cleared here, the list shows what the
        // document itself reports.
        messages.clear();
    }
    // Writes straight into P0 and bypasses the store's checks, so a test can have unbalanced
    // vouchers, negative amounts or lines without a head.
    void Line(const std::string& cer, int rn, const std::string& code, int f, double amount,
              const std::string& mk = "0")
    {
        Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values('20240115',?,?,'摘要',?,?,?,0,?,'01','102','0','0')",
            {cer, static_cast<long long>(rn), code, static_cast<long long>(f), amount, mk});
    }
    // The summary of the vouchers, as the voucher directory hands them over.
    std::unique_ptr<CVozwpzAllDoc> Open(const std::string& selection)
    {
        // The database, template and parameters are set before InitFromModule, and the choice of
        // vouchers is made in AskParams before structure and rows are built.
        auto doc = std::make_unique<CVozwpzAllDoc>();
        doc->m_pDatabase = db.get();
        doc->m_nModule = 1;
        doc->m_nTemplate = CVozwpzAllDoc::kTemplate;
        doc->m_entry = CDocEntry(0, "记账凭证汇总表", "", 1, "0115", 637);
        doc->m_nOpen = 1;
        doc->SetStateItems(&params);
        doc->InitFromModule();
        // Stands in for the dialog: it stores the selection as a state item and returns true for
        // accepted. The function refers to a local argument, so the previous one is put back
        // before this method returns.
        const auto previous = CVozwpzAllDoc::SetSelectionDialog([&](CVozwpzAllDoc& d) {
            d.SetStateItem(CVozwpzAllDoc::kSelectionParam, selection);
            return true;
        });
        EXPECT_EQ(doc->AskParams(1), 1);
        CVozwpzAllDoc::SetSelectionDialog(previous);
        doc->BuildStructure();
        doc->FillRows();
        return doc;
    }
    // Rows with Cs=2000 hold the selected vouchers while the sum runs.
    long SelectionRows() { return Count("Select Count(*) From SysCsTab Where Cs=2000"); }

    CStrArray params;
};

// Each cell is followed by a bar, so empty cells stay visible: number, name, debit, credit and the
// hidden cell.
std::vector<std::string> Rows(const CVozwpzAllDoc& doc)
{
    std::vector<std::string> rows;
    for (const CStrArray& r : doc.m_rows) {
        std::string text;
        for (const std::string& cell : r)
            text += cell + "|";
        rows.push_back(text);
    }
    return rows;
}

} // namespace

TEST(VoucherSummaryTable, VouchersSumPerAccountAndStepIntoTheSubAccountsAndBack)
{
    Summary f;
    for (const char* cer : {"0001", "0002"}) {
        f.Line(cer, 1, "1001", 1, 100);
        f.Line(cer, 2, "1002-1", -1, 60);
        f.Line(cer, 3, "1002-2", -1, 40);
    }
    f.Line("0003", 1, "1001", 1, 999); // not chosen
    // Keys follow each other without a separator, seven characters each: 01_0002 and then 01_0001.
    // The first and last numbers shown below come out in ascending order all the same.
    auto doc = f.Open("01_000201_0001");
    // 1001 has 2 x 100. 1002 has no lines of its own and shows those of its sub-accounts, 2 x (60
    // + 40); the 999 of voucher 0003 stays out.
    EXPECT_EQ(Rows(*doc), (std::vector<std::string>{"1001|库存现金|200|||", "1002|银行存款||200||"}));
    const CVozwpzAllDoc::Totals totals = doc->SumRows(0, doc->GetRowCount());
    // Totals are whole fen, so 20000 stands for 200.00 yuan.
    EXPECT_EQ(totals.debit, 20000);
    EXPECT_EQ(totals.credit, 20000);
    EXPECT_EQ(CVozwpzAllDoc::DifferenceText(totals), "");
    std::string text;
    ASSERT_TRUE(doc->GetSummaryFieldText("起始凭证号", text));
    EXPECT_EQ(text, "01_0001");
    doc->GetSummaryFieldText("终止凭证号", text);
    EXPECT_EQ(text, "01_0002");
    doc->GetSummaryFieldText("汇总凭证数", text);
    EXPECT_EQ(text, "2");

    EXPECT_FALSE(doc->CanDrillInto(0));
    ASSERT_TRUE(doc->CanDrillInto(1));
    doc->DrillInto(1);
    EXPECT_EQ(doc->m_sDrillCode, "1002");
    // One level down, the 200 of 1002 splits into 2 x 60 and 2 x 40.
    EXPECT_EQ(Rows(*doc), (std::vector<std::string>{"1002-1|工行||120||", "1002-2|建行||80||"}));
    EXPECT_EQ(doc->DrillBack(), 1);
    EXPECT_EQ(doc->m_sDrillCode, "");
    EXPECT_EQ(doc->GetRowCount(), 2);
    // Nothing of the selection stays in the year file.
    EXPECT_EQ(f.SelectionRows(), 0);
    EXPECT_TRUE(f.messages.empty());
}

TEST(VoucherSummaryTable, AccountsStandInTheOrderOfTheirNumbersWithBothSidesInOneRow)
{
    Summary f;
    f.Line("0001", 1, "101", 1, 10);
    f.Line("0001", 2, "2", -1, 5);
    f.Line("0001", 3, "10", 1, 7.5);
    f.Line("0001", 4, "10", -1, 2.5);
    f.Line("0001", 5, "2", -1, 10.01);
    auto doc = f.Open("01_0001");
    // Account 2 collects 5 + 10.01, and account 10 keeps 7.5 and 2.5 side by side without netting
    // them. Debits of 17.50 less credits of 17.51 give the difference of -0.01.
    EXPECT_EQ(Rows(*doc),
              (std::vector<std::string>{"2|短期借款||15.01||", "10|应收票据|7.5|2.5||", "101|其他|10|||"}));
    EXPECT_EQ(CVozwpzAllDoc::DifferenceText(doc->SumRows(0, 3)), "借-贷=-0.01");
    // With the name column hidden in the stored layout the name goes into the hidden cell.
    f.Run("Update VoFormFormula Set nType=3 Where nFlag=101 And nType=103");
    // A second document is opened because the first was built with the former layout.
    auto hidden = f.Open("01_0001");
    EXPECT_EQ(Rows(*hidden).front(), "2||15.01|短期借款|");
    EXPECT_EQ(hidden->RowName(0), "短期借款");
    EXPECT_EQ(hidden->RowCode(0), "2");
}

// Each row is a sum of voucher lines, and so are the totals and their
// difference: the exact figure under the bound of amounts, the sum sentence
// from it on, never a figure gone through a double (five lines at the bound
// showed 49,999,999,999,999.95 a side and a total of …999.91).
TEST(VoucherSummaryTable, ARowATotalAndTheDifferenceAreExactUnderTheBoundAndTheSentencePastIt)
{
    constexpr double kLargest = 9'999'999'999'999.99;
    const std::string past = kSumOutOfBounds;
    using Lines = std::vector<std::pair<int, double>>; // direction and amount
    const auto times = [](int n, Lines lines) {
        Lines all;
        for (int i = 0; i < n; ++i)
            all.insert(all.end(), lines.begin(), lines.end());
        return all;
    };
    struct Case {
        const char* name;
        int vouchers; // each with the lines, debits on 1001 and credits on 1002-1
        Lines lines;
        // The rows of 1001 and 1002, then the total row as drawn: debit, credit, difference.
        std::string shown;
    };
    // What is expected when both rows, both totals and the difference have all passed the bound:
    // the sentence five times.
    const std::string allPast = past + "|" + past + "|" + past + "|" + past + "|" + past;
    // Row cells show plain figures and totals group their thousands. In the last case the credit
    // of -0.01 is subtracted, so the difference is 9,999,999,999,999.99 + 0.01 and passes the
    // bound although each side stays under it.
    const Case cases[] = {
        {"five vouchers at the bound", 5, {{1, kLargest}, {-1, kLargest}}, allPast},
        {"one fen past the bound", 1, {{1, kLargest}, {1, 0.01}, {-1, kLargest}, {-1, 0.01}}, allPast},
        {"ten lines at the bound", 1, times(10, {{1, kLargest}, {-1, kLargest}}), allPast},
        {"one fen under the bound",
         1,
         {{1, 9'999'999'999'999.98}, {1, 0.01}, {-1, kLargest}},
         "9999999999999.99|9999999999999.99|9,999,999,999,999.99|9,999,999,999,999.99|"},
        {"a difference under the bound",
         1,
         {{1, kLargest}, {-1, 0.01}},
         "9999999999999.99|0.01|9,999,999,999,999.99|0.01|借-贷=9999999999999.98"},
        {"a difference past the bound",
         1,
         {{1, kLargest}, {-1, -0.01}},
         "9999999999999.99|-0.01|9,999,999,999,999.99|-0.01|" + past},
    };
    for (const Case& c : cases) {
        Summary f;
        std::string selection;
        for (int v = 1; v <= c.vouchers; ++v) {
            // Three zeros and one digit make a four-character number, which holds for up to nine
            // vouchers.
            const std::string cer = "000" + std::to_string(v);
            selection += "01_" + cer;
            int rn = 0;
            for (const auto& [side, amount] : c.lines)
                f.Line(cer, ++rn, side > 0 ? "1001" : "1002-1", side, amount);
        }
        auto doc = f.Open(selection);
        // An ASSERT, since the rows are indexed below: 0 is 1001 with the debits, 1 is 1002 with
        // what was written on 1002-1.
        ASSERT_EQ(doc->GetRowCount(), 2) << c.name;
        const int debit = doc->FindDataColumn(CVozwpzAllDoc::ColDebit);
        const int credit = doc->FindDataColumn(CVozwpzAllDoc::ColCredit);
        const CVozwpzAllDoc::Totals totals = doc->SumRows(0, doc->GetRowCount());
        EXPECT_EQ(doc->m_rows[0].GetAt(debit) + "|" + doc->m_rows[1].GetAt(credit) + "|" +
                      FenText(totals.debit) + "|" + FenText(totals.credit) + "|" +
                      CVozwpzAllDoc::DifferenceText(totals),
                  c.shown)
            << c.name;
        EXPECT_TRUE(f.messages.empty()) << c.name;
    }
}

TEST(VoucherSummaryTable, TheInformationBoxTellsTheLevelsOfAnAccount)
{
    Summary f;
    auto doc = f.Open("01_0001");
    EXPECT_EQ(doc->AccountDetails("1002-1"),
              (std::vector<std::string>{"代码：1002-1", "名称：工行", "1  级：银行存款", "2  级：工行"}));
    // A parent account is still described in full, after a first line saying that it is not of the
    // lowest level. An unknown one gets that single sentence and no details.
    EXPECT_EQ(doc->AccountDetails("1002"), (std::vector<std::string>{"科目：1002 非最低级！", "代码：1002",
                                                                     "名称：银行存款", "1  级：银行存款"}));
    EXPECT_EQ(doc->AccountDetails("9"), std::vector<std::string>{"科目：9 不存在！"});
}

TEST(VoucherSummaryTable, OpensOnlyWithVouchersChosenAndPreparesTheDirectorysParameters)
{
    Summary f;
    CVozwpzAllDoc doc;
    doc.m_pDatabase = f.db.get();
    doc.SetStateItems(&f.params);
    doc.InitFromModule();
    // InitFromModule fills the shared parameters by itself: the current month, first number 0001
    // and a date whose year is the file's 2024, not today's.
    ASSERT_EQ(f.params.GetSize(), CVozwpzAllDoc::kParamCount);
    const QDate today = QDate::currentDate();
    char month[8];
    std::snprintf(month, sizeof month, "%02d", today.month());
    EXPECT_EQ(f.params.GetAt(0), month);
    EXPECT_EQ(f.params.GetAt(1), "0001");
    EXPECT_EQ(f.params.GetAt(2).substr(0, 6), std::string("2024") + month);
    // Without a directory, cancelled, or with nothing chosen: no document.
    const auto previous = CVozwpzAllDoc::SetSelectionDialog({});
    EXPECT_EQ(doc.AskParams(1), 0);
    CVozwpzAllDoc::SetSelectionDialog([](CVozwpzAllDoc&) { return false; });
    EXPECT_EQ(doc.AskParams(1), 0);
    // Accepting is not enough: this function returns true without storing a selection, and the
    // document still does not open.
    CVozwpzAllDoc::SetSelectionDialog([](CVozwpzAllDoc&) { return true; });
    EXPECT_EQ(doc.AskParams(1), 0);
    CVozwpzAllDoc::SetSelectionDialog(previous);
}

TEST(VoucherSummaryTable, AFailedSumLeavesNeitherSelectionRowsNorAnOpenTransaction)
{
    Summary f;
    f.Line("0001", 1, "1001", 1, 100);
    auto doc = f.Open("01_0001");
    // The document has opened and summed once; without P0 the next sum must fail.
    f.Run("Drop Table P0");
    EXPECT_THROW(doc->LoadRows(), vo::db::DbError);
    // The exception reaches the caller after the transaction has been closed; left open, it would
    // take in whatever is written next.
    EXPECT_EQ(f.db->TransactionDepth(), 0);
    EXPECT_EQ(f.SelectionRows(), 0);
}

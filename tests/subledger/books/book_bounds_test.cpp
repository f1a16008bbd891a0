// The books of the ledger, of the cash journals and of the sub-ledger over
// lines of the largest amount: a sum past the bound of amounts shows the sum
// sentence in place of a figure, a sum within it its exact figure, whatever
// sums it passed through on the way. Here, where every one of them opens.

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/zwfashengedoc.h"
#include "ledger/books/zwsanldoc.h"
#include "platform/db/database.h"
#include "subledger/books/ykbookdoc.h"
#include "subledger/books/ykfsedoc.h"
#include "tests/ledger/book_docs.h"
#include "tests/sheet/layoutfixture.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace {

// The largest amount a line may carry, 9,999,999,999,999.99.
constexpr long long kLargest = 999'999'999'999'999;

// What a book shows for a sum of fen: its figure to the fen without trailing
// zeros (nothing for 0), or the sum sentence past the bound.
std::string Shown(long long fen)
{
    if (!IsFenInBounds(fen))
        return kSumOutOfBounds;
    if (fen == 0)
        return {};
    const long long a = fen < 0 ? -fen : fen;
    std::string text = (fen < 0 ? "-" : "") + std::to_string(a / 100);
    if (a % 100 != 0)
        text += "." + std::to_string(a % 100 / 10) + (a % 10 != 0 ? std::to_string(a % 10) : "");
    return text;
}

// A line of a book row: the sides of the movement, in fen.
struct Line {
    int f;
    long long fen;
};

// Accounts 1001 and 1002-1 (the one column of 1002's multi-column book) of
// the ledger and of the cash journals, and 5501 kept by project 30101 in the
// sub-ledger, each with the same lines: n of the
// largest amount in March; in April 0.01, then n - 1 of the largest back
// and 0.02 back, which leave 9,999,999,999,999.98; in May n of the largest
// again, as many in red (a debit of 0.03 after them) and 0.05 back.
struct BoundFile : yktest::SubLedgerFile {
    explicit BoundFile(int n)
    {
        vo::test::CreateLayoutTables(*db);
        ledgertest::CreateCashJournalTables(*db);
        for (const char* code : {"1001", "1002", "1002-1"}) {
            EXPECT_TRUE(AddAccount(code, "科目"));
            CZwSubt journal(0);
            journal.Kno() = code;
            journal.Na() = "科目";
            journal.Op() = "0";
            journal.Fz() = "0";
            journal.Dl() = "0";
            EXPECT_TRUE(journal.InsertRecord(db.get(), true));
        }
        AddPrg("301");
        AddPrg("30101");
        AddSubLedgerAccount("5501", "3", "", false);

        std::vector<Line>& march = months["03"];
        std::vector<Line>& april = months["04"];
        std::vector<Line>& may = months["05"];
        for (int i = 0; i < n; ++i)
            march.push_back({1, kLargest});
        april.push_back({1, 1});
        for (int i = 1; i < n; ++i)
            april.push_back({-1, kLargest});
        april.push_back({-1, 2});
        for (const long long fen : {kLargest, -kLargest})
            for (int i = 0; i < n; ++i)
                may.push_back({1, fen});
        may.push_back({1, 3});
        may.push_back({-1, 5});
        vo::db::Transaction tx(*db);
        for (const auto& [month, lines] : months)
            Post(month, lines);
        tx.Commit();
    }
    void Post(const std::string& month, const std::vector<Line>& lines)
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string day = (i < 9 ? "0" : "") + std::to_string(i + 1);
            const std::string cer = month + day;
            const vo::db::Value f = static_cast<long long>(lines[i].f), my = FenToYuan(lines[i].fen),
                                rn = static_cast<long long>(i + 1), date = "2024" + month + day;
            for (const std::string code : {"1001", "1002-1"}) {
                Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                    "Values(?,?,1,'摘要',?,?,?,0,'4',?,'102','0','0')",
                    {date, cer, code, f, my, month});
                // A journal row of the own book: mark 0.
                Run("Insert Into PX(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                    "Values(?,'0',?,'摘要',?,?,?,0,'4',?,'102','0','0')",
                    {date, rn, code, f, my, month});
            }
            Run("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                "Values(?,?,1,'摘要','5501','30101','','',?,?,0,'4',?,'102','0','0','0')",
                {date, cer, f, my, month});
        }
    }

    // The book as the detail book (or the month summary) must show it: per
    // row its summary without blanks, debit, credit and balance.
    std::vector<std::string> Expected(bool detail) const
    {
        std::vector<std::string> rows;
        long long balance = 0, yearDebit = 0, yearCredit = 0;
        const auto row = [&rows](const std::string& summary, long long debit, long long credit,
                                 const std::string& balance) {
            rows.push_back(summary + "|" + Shown(debit) + "|" + Shown(credit) + "|" + balance);
        };
        const auto side = [](long long fen) {
            return std::string(fen > 0 ? "借" : fen < 0 ? "贷" : "平") + Shown(fen < 0 ? -fen : fen);
        };
        for (const auto& [tt, lines] : months) {
            long long debit = 0, credit = 0;
            for (const Line& l : lines) {
                (l.f > 0 ? debit : credit) += l.fen;
                balance += l.f * l.fen;
                if (detail)
                    row("摘要", l.f > 0 ? l.fen : 0, l.f < 0 ? l.fen : 0, side(balance));
            }
            yearDebit += debit;
            yearCredit += credit;
            if (!detail || lines.size() > 1)
                row("本月合计", debit, credit, side(balance));
            if (tt != months.begin()->first)
                row("本年累计", yearDebit, yearCredit, "");
        }
        return rows;
    }
    // The same for the multi-column book: per row its summary without
    // blanks, the one column (debits positive) and the balance; a line per
    // voucher (or none by month), month totals, a year total every month.
    // The journal's book takes the rows of one mark in a month for one
    // voucher (oneGroup).
    std::vector<std::string> ExpectedColumns(bool byVoucher, bool oneGroup = false) const
    {
        std::vector<std::string> rows;
        long long balance = 0, year = 0;
        const auto row = [&rows](const std::string& summary, long long column, const std::string& balance) {
            rows.push_back(summary + "|" + Shown(column) + "|" + balance);
        };
        const auto side = [](long long fen) {
            return std::string(fen > 0 ? "借" : fen < 0 ? "贷" : "平") + Shown(fen < 0 ? -fen : fen);
        };
        for (const auto& [tt, lines] : months) {
            long long month = 0;
            for (const Line& l : lines) {
                month += l.f * l.fen;
                balance += l.f * l.fen;
                if (byVoucher && !oneGroup)
                    row("摘要", l.f * l.fen, side(balance));
            }
            year += month;
            if (byVoucher && oneGroup)
                row("摘要", month, side(balance));
            else if (!byVoucher || lines.size() > 1)
                row("本月合计", month, side(balance));
            row("本年累计", year, "");
        }
        return rows;
    }

    std::map<std::string, std::vector<Line>> months;
    CStrArray state; // of the book last opened
};

// The rows of a book: summary without blanks, debit, credit, direction and balance.
std::vector<std::string> Rows(const CZwSanLDoc& doc)
{
    using D = CZwSanLDoc;
    const auto cell = [&doc](int row, int id) {
        const int c = doc.FindDataColumn(id);
        return c < 0 ? std::string("?") : doc.m_rows.at(static_cast<std::size_t>(row)).GetAt(c);
    };
    std::vector<std::string> rows;
    for (int r = 0; r < doc.GetRowCount(); ++r)
        rows.push_back(RemoveChars(cell(r, D::ColSummary), " ") + "|" + cell(r, D::ColDebit) + "|" +
                       cell(r, D::ColCredit) + "|" + cell(r, D::ColDirection) + cell(r, D::ColBalance));
    return rows;
}

// The rows of a multi-column book of one column: summary without blanks,
// the column, direction and balance.
std::vector<std::string> ColumnRows(const CZwSanLDoc& doc)
{
    using D = CZwSanLDoc;
    const auto cell = [&doc](int row, int c) {
        return c < 0 ? std::string("?") : doc.m_rows.at(static_cast<std::size_t>(row)).GetAt(c);
    };
    EXPECT_EQ(doc.m_nColumnCount, 1);
    std::vector<std::string> rows;
    for (int r = 0; r < doc.GetRowCount(); ++r)
        rows.push_back(RemoveChars(cell(r, doc.FindDataColumn(D::ColSummary)), " ") + "|" +
                       cell(r, doc.m_nFirstAmountCell) + "|" + cell(r, doc.FindDataColumn(D::ColDirection)) +
                       cell(r, doc.FindDataColumn(D::ColBalance)));
    return rows;
}

// A book opened as another document opens it (no dialog), its output mode
// set, multi-column when asked.
template <class Doc>
std::unique_ptr<Doc> OpenBook(BoundFile& f, int module, int templateNumber, const CStrArray& params,
                              bool detail, bool columns = false)
{
    auto doc = std::make_unique<Doc>();
    doc->m_pDatabase = f.db.get();
    doc->m_nModule = module;
    doc->m_nTemplate = templateNumber;
    doc->m_entry = CDocEntry(0, "账簿", "", 1, "0101", 633);
    doc->m_nOpen = 1;
    f.state.clear();
    doc->SetStateItems(&f.state);
    doc->InitFromModule();
    EXPECT_EQ(doc->TakeParams(params), 1);
    doc->m_nOutputMode = detail ? CZwSanLDoc::DetailOutput : CZwSanLDoc::MonthOutput;
    doc->m_bMultiColumn = columns ? 1 : 0;
    doc->BuildStructure();
    doc->FillRows();
    return doc;
}

// The balance and turnover table's row of 1001 (or of project 301) from a date to the year's end.
struct TableRow {
    std::string openingSide, opening, debit, credit, closingSide, closing;
    bool operator==(const TableRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TableRow& r)
{
    return out << r.openingSide << r.opening << "|" << r.debit << "|" << r.credit << "|" << r.closingSide
               << r.closing;
}

template <class Doc> TableRow RowOf(const Doc& doc, const std::string& code)
{
    using D = CZwFaShengEDoc;
    for (int r = 0; r < doc.GetRowCount(); ++r) {
        if (doc.Cell(r, D::ColCode) != code)
            continue;
        return {doc.Cell(r, D::ColOpeningSide), doc.Cell(r, D::ColOpening),     doc.Cell(r, D::ColDebit),
                doc.Cell(r, D::ColCredit),      doc.Cell(r, D::ColClosingSide), doc.Cell(r, D::ColClosing)};
    }
    ADD_FAILURE() << "no row " << code;
    return {};
}

TableRow TableOpenedIn(BoundFile& f, const std::string& start, int module)
{
    const auto previous = CZwFaShengEDoc::SetQueryDialog(
        [&](CBookQuery& query) { return booktest::YearTableQuery(query, start); });
    CStrArray state;
    booktest::OpenedDoc<CZwFaShengEDoc> doc(
        f.db.get(), state, module, module == 1 ? CZwFaShengEDoc::kTemplate : CZwFaShengEDoc::kCashTemplate,
        CDocEntry(0, "账簿余额及发生额表", "", 1, "0106", 630));
    EXPECT_TRUE(doc.Open());
    CZwFaShengEDoc::SetQueryDialog(previous);
    return RowOf(doc, "1001");
}

TableRow SubLedgerTableOpenedIn(BoundFile& f, const std::string& start)
{
    const auto previous = CYkFseDoc::SetOpenDialog([&](CYkFseDoc& d) {
        d.m_sStartDate = start;
        d.m_sEndDate = "20241231";
        d.m_sAccount = "5501";
        d.m_sProject[0] = "3";
        d.m_nDimension = 0;
        d.m_sScope = "1";
        d.m_nWithTurnover = 1;
        return true;
    });
    CStrArray state;
    booktest::OpenedDoc<CYkFseDoc> doc(f.db.get(), state, 1, CZwFaShengEDoc::kTemplate,
                                       CDocEntry(0, "余额及发生额表", "", 1, "0106", 630));
    EXPECT_TRUE(doc.Open());
    CYkFseDoc::SetOpenDialog(previous);
    EXPECT_TRUE(doc.IsSubLedger());
    return RowOf(doc, "01");
}

} // namespace

TEST(BookBounds, EveryBookShowsASumPastTheBoundAsItsSentenceAndEverySumWithinItExactly)
{
    for (const int n : {2, 8, 10}) {
        SCOPED_TRACE(std::to_string(n) + " lines of the largest amount");
        BoundFile f(n);
        for (const bool detail : {true, false}) {
            SCOPED_TRACE(detail ? "detail book" : "month summary");
            const std::vector<std::string> expected = f.Expected(detail);
            EXPECT_EQ(Rows(*OpenBook<CZwSanLDoc>(f, 1, CZwSanLDoc::kTemplate, {"01", "12", "1001"}, detail)),
                      expected)
                << "ledger";
            EXPECT_EQ(
                Rows(*OpenBook<CZwSanLDoc>(f, 2, CZwSanLDoc::kCashTemplate, {"01", "12", "1001"}, detail)),
                expected)
                << "cash journal";
            EXPECT_EQ(
                Rows(*OpenBook<CYkBookDoc>(f, 1, CYkBookDoc::kTemplate, {"5501", "30101", "", ""}, detail)),
                expected)
                << "sub-ledger";

            const std::vector<std::string> columns = f.ExpectedColumns(detail);
            EXPECT_EQ(ColumnRows(*OpenBook<CZwSanLDoc>(f, 1, CZwSanLDoc::kTemplate, {"01", "12", "1002"},
                                                       detail, true)),
                      columns)
                << "ledger, multi-column";
            EXPECT_EQ(ColumnRows(*OpenBook<CZwSanLDoc>(f, 2, CZwSanLDoc::kCashTemplate, {"01", "12", "1002"},
                                                       detail, true)),
                      f.ExpectedColumns(detail, true))
                << "cash journal, multi-column";
            EXPECT_EQ(ColumnRows(*OpenBook<CYkBookDoc>(f, 1, CYkBookDoc::kTemplate, {"5501", "3", "", ""},
                                                       detail, true)),
                      columns)
                << "sub-ledger, multi-column";
        }

        // The balance and turnover tables over the year and from April: the
        // opening of April is the sum of March.
        const long long march = n * kLargest, debit = 1 + 3, credit = (n - 1) * kLargest + 2 + 5,
                        closing = kLargest - 1 + 3 - 5;
        const TableRow year{"", "", Shown(march + debit), Shown(credit), "借", Shown(closing)};
        const TableRow fromApril{"借", Shown(march), Shown(debit), Shown(credit), "借", Shown(closing)};
        for (const int module : {1, 2}) {
            SCOPED_TRACE(module == 1 ? "ledger" : "cash journal");
            EXPECT_EQ(TableOpenedIn(f, "20240101", module), year);
            EXPECT_EQ(TableOpenedIn(f, "20240401", module), fromApril);
        }
        EXPECT_EQ(SubLedgerTableOpenedIn(f, "20240101"), year) << "sub-ledger";
        EXPECT_EQ(SubLedgerTableOpenedIn(f, "20240401"), fromApril) << "sub-ledger";
        EXPECT_TRUE(f.messages.empty());
    }
}

TEST(BookBounds, AColumnOfTheUsersOwnShowsTheSentenceWhereItsFormulaReadsASumPastTheBound)
{
    BoundFile f(10);
    const std::string s = kSumOutOfBounds;
    const auto fen = [](const std::string& shown) { return std::llround(StrToDouble(shown) * 100); };
    const auto open = [&f](int book) -> std::unique_ptr<CZwSanLDoc> {
        if (book == 0)
            return OpenBook<CZwSanLDoc>(f, 1, CZwSanLDoc::kTemplate, {"01", "12", "1001"}, true);
        if (book == 1)
            return OpenBook<CZwSanLDoc>(f, 2, CZwSanLDoc::kCashTemplate, {"01", "12", "1001"}, true);
        return OpenBook<CYkBookDoc>(f, 1, CYkBookDoc::kTemplate, {"5501", "30101", "", ""}, true);
    };
    for (const int book : {0, 1, 2}) {
        SCOPED_TRACE(book == 0 ? "ledger" : book == 1 ? "cash journal" : "sub-ledger");
        // The book stores its layout when first opened; the user adds two
        // columns to it: 借减贷 reads both sides, 贷方 the credit only.
        const auto first = open(book);
        const int debit = first->FindDataColumn(CZwSanLDoc::ColDebit) + 1;
        const int credit = first->FindDataColumn(CZwSanLDoc::ColCredit) + 1;
        const std::pair<long long, std::string> added[] = {
            {161, "借减贷/NUMBER/RIGHT/12/0/#c" + std::to_string(debit) + "-#c" + std::to_string(credit)},
            {162, "贷方/NUMBER/RIGHT/12/0/#c" + std::to_string(credit)}};
        for (const auto& [code, formula] : added)
            f.Run("Insert Into VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
                  "Values(?,?,?,?,1212,2,2,?)",
                  {static_cast<long long>(first->m_form.nFlag), static_cast<long long>(first->m_form.nForm),
                   code, code, formula});

        const auto doc = open(book);
        const int net = doc->FindDataColumn(161), own = doc->FindDataColumn(162);
        ASSERT_GE(net, 0);
        ASSERT_GE(own, 0);
        int sentences = 0, figures = 0;
        for (const CStrArray& row : doc->m_rows) {
            const std::string& d = row.GetAt(debit - 1);
            const std::string& c = row.GetAt(credit - 1);
            const std::string expected = d == s || c == s ? s : Shown(fen(d) - fen(c));
            EXPECT_EQ(row.GetAt(net), expected) << d << " - " << c;
            EXPECT_EQ(row.GetAt(own), c);
            (expected == s ? sentences : figures) += 1;
        }
        EXPECT_GT(sentences, 0);
        EXPECT_GT(figures, 0);
    }
    EXPECT_TRUE(f.messages.empty());
}

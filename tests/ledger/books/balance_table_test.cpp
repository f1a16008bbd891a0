// The balance table and the balance and turnover table (template 106, and
// the cash journals' 126) filled on the fixture year file, every figure of
// every row compared with what the book rows give when summed in the test;
// and the rules of the book query dialog (870) that open them.

#include "foundation/datehelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/zwfashengedoc.h"
#include "tests/ledger/book_docs.h"
#include "tests/ledger/book_fixture.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace booktest;

namespace {

// The document as its template makes it, on the fixture's file.
class TestBalanceDoc : public OpenedDoc<CZwFaShengEDoc> {
public:
    TestBalanceDoc(vo::db::Database* db, CStrArray& params, int module)
        : OpenedDoc(db, params, module, module == 1 ? kTemplate : kCashTemplate,
                    CDocEntry(0, "账簿余额及发生额表", "账簿余额及发生额表", 1, "0106", 630))
    {
    }
};

// What the query dialog is given.
struct Query {
    // Dates are eight digits, yyyymmdd, so they can be compared as text and cut at fixed places.
    // An empty account means the top of the chart; scope "1" lists one level below the account and
    // "0" every level.
    const char* start;
    const char* end;
    const char* account;
    const char* scope;
    // The case tables fill these by position, so a new or moved field shifts the values of each
    // case. The first two go to the row filter as they are; withTurnover 0 asks for the plain
    // balance table.
    int optA, optB, dropZeroBalance, dropZeroTurnover, withTurnover;
};

// The sums of one account from the rows alone: fen and 1/10000.
struct Sums {
    long long fen[4] = {};   // opening, debit, credit, closing
    long long units[4] = {}; // the same in quantities
};

// Adds up an account with its sub-accounts. Closing takes each admitted row up to the end date,
// turnover just the non-opening rows from the start date on, and the opening is worked back from
// the two.
Sums SumOf(const std::vector<BookRow>& rows, const std::string& table, const std::string& code, bool units,
           const Query& q)
{
    Sums s;
    for (const BookRow& r : rows) {
        if (!StatusAdmits(table, r, q.optA, q.optB) || r.t > q.end)
            continue;
        // The hyphen in the prefix keeps a longer code that merely begins with the same digits out
        // of the sum: 1002-1 belongs to 1002, a code 10021 would not.
        if (r.kno != code && r.kno.rfind(code + "-", 0) != 0)
            continue;
        // Each row becomes whole fen before it is added, so the sums are exact integers and can be
        // compared without a tolerance.
        const long long fen = Fen(r.my);
        const long long u = units ? ToUnits(r.nu, 4) : 0;
        // The row's sign makes debit positive and credit negative, so the balances are signed
        // while the two turnover figures are kept apart without it.
        s.fen[3] += r.f * fen;
        s.units[3] += r.f * u;
        // Opening rows and rows before the start date count in the closing figure alone and so end
        // up in the opening below.
        if (!IsOpening(r) && r.t >= q.start) {
            const int k = r.f > 0 ? 1 : 2;
            s.fen[k] += fen;
            s.units[k] += u;
        }
    }
    // With a closing of 1180, debits of 300 and credits of 120, the opening is 1180 - 300 + 120 =
    // 1000.
    s.fen[0] = s.fen[3] - s.fen[1] + s.fen[2];
    s.units[0] = s.units[3] - s.units[1] + s.units[2];
    return s;
}

// A fixed-decimals text with trailing zeros cut down to `least` decimals;
// empty for zero.
std::string Trimmed(double value, int least, int most)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", most, value);
    std::string s = text;
    // The rounded text is tested, not the value, so an amount too small to show, such as 0.00001
    // at four decimals, gives an empty cell and not "0" or "-0".
    if (std::strtod(text, nullptr) == 0)
        return std::string();
    // A decimal point is taken for granted, which holds because the callers ask for 2 or 4
    // decimals.
    const std::size_t dot = s.find('.');
    // With least 0, "12.50" stops at "12.5", while "12.00" is cut to "12." and loses its point in
    // the next step. Zeros before the point are not reached.
    while (s.size() > dot + 1 + static_cast<std::size_t>(least) && s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

std::string Amount(long long fen)
{
    return Trimmed(static_cast<double>(fen) / 100.0, 0, 2);
}

// The sheet keeps figures with the column's decimals at most, trailing zeros cut.
std::string Quantity(long long units)
{
    return Trimmed(static_cast<double>(units) / 10000.0, 0, 4);
}

std::string Price(long long fen, long long units)
{
    // Without a quantity there is no unit price, and the division below would have a zero divisor.
    if (units == 0)
        return std::string();
    // Fen become yuan and ten-thousandths become units first: 12000 fen over 30000 is 120 / 3,
    // shown as "40".
    const double price = (static_cast<double>(fen) / 100.0) / (static_cast<double>(units) / 10000.0);
    // A credit balance has both figures negative and still gives a positive price, so callers pass
    // signed sums. When amount and quantity have opposite signs the cell stays empty.
    return price < 0 ? std::string() : Trimmed(price, 0, 4);
}

int Side(long long fen, long long units)
{
    // The amount decides the side and the quantity counts just when the amount is nil. The result
    // doubles as a factor: -500 fen gives -1, and -1 * -500 shows 500 on the credit side.
    return fen > 0 ? 1 : fen < 0 ? -1 : units > 0 ? 1 : units < 0 ? -1 : 0;
}

std::string Printed(const char* format, double value)
{
    // Nothing is trimmed here, unlike the visible cells: a zero gives "0.00", which is how the
    // hidden figures are expected.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int Levels(const std::string& code)
{
    // One hyphen separates two levels, so 1002-1-2 has three.
    return static_cast<int>(std::count(code.begin(), code.end(), '-')) + 1;
}

// The accounts the table lists: below the account, one level or all, in
// the chart's order; names indented by level when all levels are listed.
std::vector<const ChartRow*> Listed(const Query& q)
{
    std::vector<const ChartRow*> out;
    const std::string parent = q.account;
    // The level of the direct sub-accounts: 1 for the top of the chart, 2 below 1002, 3 below
    // 1002-1.
    const int below = parent.empty() ? 1 : Levels(parent) + 1;
    for (const ChartRow& c : kChart) {
        const std::string code = c.code;
        // The parent itself lacks the trailing hyphen and is therefore not listed.
        if (!parent.empty() && code.rfind(parent + "-", 0) != 0)
            continue;
        // For parent 1002 and scope "1", 1002-1 has the wanted two levels and stays, 1002-1-1 has
        // three and is left out.
        if (std::string(q.scope) == "1" && Levels(code) != below)
            continue;
        out.push_back(&c);
    }
    return out;
}

// Replaces the query dialog by Answer, so that opening a document needs no window. Open lends a
// Query to the dialog for the length of one opening, and CheckFigures works out the same table
// from the fixture's rows and compares it with the document.
class BalanceTableDoc : public ::testing::Test {
protected:
    BalanceTableDoc()
    {
        vo::test::CreateLayoutTables(*file.db);
        // The hook is static and so shared by the documents of the whole program, and the lambda
        // holds this fixture's address. The destructor must put the earlier hook back, or a later
        // dialog would call into a destroyed fixture.
        previous = CZwFaShengEDoc::SetQueryDialog([this](CBookQuery& query) { return Answer(query); });
    }
    ~BalanceTableDoc() override { CZwFaShengEDoc::SetQueryDialog(std::move(previous)); }

    // The user types the query into the dialog and presses 打开.
    bool Answer(CBookQuery& query)
    {
        // Recorded before anything is typed, so it shows what the document itself put into the
        // dialog.
        seen.push_back(query.m_sStartDate + "|" + query.m_sEndDate + "|" + query.m_sAccount + "|" +
                       query.m_sScope + "|" + std::to_string(query.m_nBalanceOnly));
        // No query stands for a cancelled dialog, and the document then fails to open.
        if (!typed)
            return false;
        const Query& q = *typed;
        // The cuts at 4 and 6 need eight-digit dates; a longer year would slide into the month.
        const std::string start = q.start, end = q.end;
        query.m_sStartYear = start.substr(0, 4);
        query.m_sStartMonth = start.substr(4, 2);
        query.m_sStartDay = start.substr(6, 2);
        query.m_sEndYear = end.substr(0, 4);
        query.m_sEndMonth = end.substr(4, 2);
        query.m_sEndDay = end.substr(6, 2);
        query.m_sAccount = q.account;
        query.m_sScope = q.scope;
        // Both boxes get the same value because the cash journals read the other-side box and the
        // ledger the first option, so one Query serves either module.
        query.m_nOptA = query.m_nOtherSide = q.optA;
        query.m_nOptB = q.optB;
        query.m_nDropZeroBalance = q.dropZeroBalance;
        query.m_nDropZeroTurnover = q.dropZeroTurnover;
        // The dialog asks the opposite question: balance only, not with turnover.
        query.m_nBalanceOnly = q.withTurnover ? 0 : 1;
        // Comes after the table kind is set and before the check, as it clears the drop for
        // missing turnover when just balances are wanted.
        query.ApplyTableKind();
        CBookQuery::Refusal refusal;
        const bool ok = query.Validate(refusal);
        EXPECT_TRUE(ok) << refusal.text;
        return ok;
    }

    std::unique_ptr<TestBalanceDoc> Open(const Query& q, int module = 1)
    {
        // The pointer is valid for this one opening and is cleared afterwards, so a dialog raised
        // later counts as cancelled and does not read a Query that may be gone.
        typed = &q;
        auto doc = std::make_unique<TestBalanceDoc>(file.db.get(), module == 1 ? params : cashParams, module);
        EXPECT_TRUE(doc->Open());
        typed = nullptr;
        return doc;
    }

    // Every figure of every row against the rows summed here.
    void CheckFigures(const TestBalanceDoc& doc, const Query& q, int module)
    {
        const std::string table = module == 1 ? "P0" : "PX";
        const auto& rows = module == 1 ? file.ledger : file.journal;
        std::vector<const ChartRow*> accounts = Listed(q);
        std::vector<Sums> sums;
        bool quantity = false, currency = false;
        // Dropped accounts are erased and kept ones get a sum, so accounts and sums stay parallel
        // and index i means the same account in both.
        for (auto it = accounts.begin(); it != accounts.end();) {
            const std::string fz = (*it)->fz;
            // Quantities are summed for accounts with an auxiliary setting, "1" for quantity or
            // "2" for foreign currency; for "0" they stay nil and can't influence the side or the
            // drops.
            const Sums s = SumOf(rows, table, (*it)->code, fz != "0", q);
            // A balance is nil when amount and quantity both are: goods left with no value still
            // keep their row.
            const bool nilBalance = s.fen[3] == 0 && s.units[3] == 0;
            // Debit and credit are tested separately, so 100 in and 100 out is turnover although
            // the balance did not move.
            const bool noTurnover = s.fen[1] == 0 && s.fen[2] == 0 && s.units[1] == 0 && s.units[2] == 0;
            // With both drops asked for, one reason is enough to lose the row.
            if ((q.dropZeroBalance && nilBalance) || (q.dropZeroTurnover && noTurnover)) {
                it = accounts.erase(it);
                continue;
            }
            // Reached by kept accounts alone, so a quantity account that was dropped does not
            // bring in the wider layout.
            quantity = quantity || fz == "1";
            currency = currency || fz == "2";
            sums.push_back(s);
            ++it;
        }
        // 0 is plain, 1 quantity, 2 foreign currency, 3 both in one table.
        const int kind = quantity && currency ? 3 : quantity ? 1 : currency ? 2 : 0;
        EXPECT_EQ(doc.m_nKind, kind);
        // Each kind takes a block of four entries, and turnover adds one within it: quantity with
        // turnover is 1 + 4 * 1 = 5, a plain balance table 0.
        EXPECT_EQ(doc.m_entry.m_nEntry, q.withTurnover + 4 * kind);
        const bool t = q.withTurnover != 0, k = kind > 0;
        for (int id : {CZwFaShengEDoc::ColOpeningSide, CZwFaShengEDoc::ColOpening, CZwFaShengEDoc::ColDebit,
                       CZwFaShengEDoc::ColCredit})
            EXPECT_EQ(doc.Shows(id), t) << id;
        // One column from each of the opening, debit and credit groups; they need both turnover
        // and an auxiliary kind, whereas the closing quantity needs the kind alone.
        for (int id :
             {CZwFaShengEDoc::ColOpeningQty, CZwFaShengEDoc::ColDebitPrice, CZwFaShengEDoc::ColCreditQty})
            EXPECT_EQ(doc.Shows(id), t && k) << id;
        EXPECT_EQ(doc.Shows(CZwFaShengEDoc::ColClosingQty), k);
        // The table with turnover has no name column; the name is then looked for in the hidden
        // cells.
        EXPECT_EQ(doc.Shows(CZwFaShengEDoc::ColName), !t);

        // Fatal, because the loop reads a document row for each expected account. It ends this
        // function, not the calling test.
        ASSERT_EQ(doc.GetRowCount(), static_cast<int>(accounts.size()));
        const bool indented = std::string(q.scope) == "0";
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            const int row = static_cast<int>(i);
            const ChartRow& a = *accounts[i];
            const Sums& s = sums[i];
            SCOPED_TRACE(a.code);
            EXPECT_EQ(doc.Cell(row, CZwFaShengEDoc::ColCode), a.code);
            // Two spaces for each level below the first when every level is listed: 1002-1-1 gets
            // 2 * (3 - 1) = 4.
            const std::string name =
                std::string(indented ? 2 * static_cast<std::size_t>(Levels(a.code) - 1) : 0, ' ') + a.name;
            EXPECT_EQ(t ? doc.Hidden(row, CZwFaShengEDoc::HiddenName)
                        : doc.Cell(row, CZwFaShengEDoc::ColName),
                      name);
            // The hidden balances keep their sign, so a credit of 500 is "-500.00" here while the
            // visible cells show 贷 and 500.
            EXPECT_EQ(doc.Hidden(row, CZwFaShengEDoc::HiddenOpening), Printed("%.2f", s.fen[0] / 100.0));
            EXPECT_EQ(doc.Hidden(row, CZwFaShengEDoc::HiddenClosing), Printed("%.2f", s.fen[3] / 100.0));
            EXPECT_EQ(doc.Hidden(row, CZwFaShengEDoc::HiddenClosingQty),
                      Printed("%.4f", s.units[3] / 10000.0));
            // Balances shown by side, turnover as it is.
            const int open = Side(s.fen[0], s.units[0]), close = Side(s.fen[3], s.units[3]);
            // Balances are multiplied by their side, which makes the amount positive; a quantity
            // against the amount's side still comes out negative. Prices take the unmultiplied
            // sums, since the two signs cancel in the division.
            const std::pair<int, std::string> expected[] = {
                {CZwFaShengEDoc::ColOpeningSide, open > 0   ? "借"
                                                 : open < 0 ? "贷"
                                                            : ""},
                {CZwFaShengEDoc::ColOpening, Amount(open * s.fen[0])},
                {CZwFaShengEDoc::ColOpeningQty, Quantity(open * s.units[0])},
                {CZwFaShengEDoc::ColOpeningPrice, Price(s.fen[0], s.units[0])},
                {CZwFaShengEDoc::ColDebit, Amount(s.fen[1])},
                {CZwFaShengEDoc::ColDebitQty, Quantity(s.units[1])},
                {CZwFaShengEDoc::ColDebitPrice, Price(s.fen[1], s.units[1])},
                {CZwFaShengEDoc::ColCredit, Amount(s.fen[2])},
                {CZwFaShengEDoc::ColCreditQty, Quantity(s.units[2])},
                {CZwFaShengEDoc::ColCreditPrice, Price(s.fen[2], s.units[2])},
                {CZwFaShengEDoc::ColClosingSide, close > 0   ? "借"
                                                 : close < 0 ? "贷"
                                                             : ""},
                {CZwFaShengEDoc::ColClosing, Amount(close * s.fen[3])},
                {CZwFaShengEDoc::ColClosingQty, Quantity(close * s.units[3])},
                {CZwFaShengEDoc::ColClosingPrice, Price(s.fen[3], s.units[3])},
            };
            // The list covers the widest layout, and columns the current one lacks are passed
            // over; which ones it shows was checked above.
            for (const auto& [id, text] : expected) {
                if (doc.Shows(id)) {
                    EXPECT_EQ(doc.Cell(row, id), text) << "column " << id;
                }
            }
        }
    }

    BookFile file;
    // Passed by reference to each document, so a query outlives the document that asked it. Ledger
    // and cash journals remember theirs separately.
    CStrArray params, cashParams;
    const Query* typed = nullptr;
    std::vector<std::string> seen;
    CZwFaShengEDoc::QueryDialog previous;
};

struct TableCase {
    const char* name;
    Query query;
    int module;
};

// The five numbers are the two row options, the two drops and the turnover switch. Balance tables
// are given one date twice, because the dialog replaces their start by the end date and the
// expected sums must use the same period.
const TableCase kTables[] = {
    {"top level, first quarter", {"20240101", "20240331", "", "1", 0, 1, 0, 0, 1}, 1},
    {"top level, February and March", {"20240201", "20240331", "", "1", 0, 1, 0, 0, 1}, 1},
    {"March alone, with the row carried in March", {"20240301", "20240331", "", "1", 0, 1, 0, 0, 1}, 1},
    {"every level from the top", {"20240101", "20240430", "", "0", 0, 1, 0, 0, 1}, 1},
    {"the sub-accounts of 1002", {"20240101", "20240331", "1002", "1", 0, 1, 0, 0, 1}, 1},
    {"every level below 1002", {"20240201", "20240430", "1002", "0", 0, 1, 0, 0, 1}, 1},
    {"quantities below 1405", {"20240101", "20240331", "1405", "1", 0, 1, 0, 0, 1}, 1},
    {"foreign amounts below 1122", {"20240101", "20240331", "1122", "1", 0, 1, 0, 0, 1}, 1},
    {"unreviewed vouchers included", {"20240101", "20240331", "6601", "1", 1, 1, 0, 0, 1}, 1},
    {"accounts with a nil balance dropped", {"20240101", "20240430", "", "0", 0, 1, 1, 0, 1}, 1},
    {"accounts without turnover dropped", {"20240201", "20240331", "", "0", 0, 1, 0, 1, 1}, 1},
    {"both drops", {"20240201", "20240331", "", "0", 0, 1, 1, 1, 1}, 1},
    {"balance table at the end of February", {"20240229", "20240229", "", "0", 0, 1, 0, 0, 0}, 1},
    {"balance table of the quantity accounts", {"20240331", "20240331", "1405", "1", 0, 1, 0, 0, 0}, 1},
    {"cash journal, own book", {"20240101", "20240229", "", "1", 0, 1, 0, 0, 1}, 2},
    {"cash journal, other side", {"20240101", "20240229", "", "1", 1, 0, 0, 0, 1}, 2},
    {"cash journal, every row", {"20240201", "20240229", "", "1", 0, 0, 0, 0, 1}, 2},
};

} // namespace

TEST_F(BalanceTableDoc, EveryFigureOfEveryRowIsTheSumOfTheBookRowsInFen)
{
    // The cases share the remembered parameters, but Answer overwrites the whole query each time,
    // so their order does not matter.
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.name);
        auto doc = Open(c.query, c.module);
        CheckFigures(*doc, c.query, c.module);
        EXPECT_TRUE(file.messages.empty());
    }
}

TEST_F(BalanceTableDoc, TheTrialBalanceOfTheTopLevelComparesDebitWithCreditInFen)
{
    const Query top{"20240101", "20240430", "", "1", 0, 1, 0, 0, 1};
    auto doc = Open(top);
    CBalanceCheck check = doc->CheckTotals();
    long long debit = 0, credit = 0, closing = 0;
    // Accounts are not looked at, since each row falls under one top-level account. Dates are not
    // tested either, so this agrees with the table as long as the fixture has no counted row after
    // 20240430.
    for (const BookRow& r : file.ledger) {
        if (r.mk != "4")
            continue;
        // Openings enter the closing balance but not the turnover, the same split as in SumOf.
        closing += r.f * Fen(r.my);
        if (!IsOpening(r))
            (r.f > 0 ? debit : credit) += Fen(r.my);
    }
    EXPECT_TRUE(check.applies);
    EXPECT_EQ(check.debitFen, debit);
    EXPECT_EQ(check.creditFen, credit);
    EXPECT_EQ(check.closingFen, closing);
    // The vouchers balance (the half fen rounds up on both sides); the typed
    // and carried openings do not.
    EXPECT_EQ(check.debitFen, check.creditFen);
    // Opening is closing minus debit plus credit, and with equal turnover the last two cancel, so
    // the whole difference comes from the openings.
    EXPECT_EQ(check.openingFen, closing);
    EXPECT_FALSE(check.Balanced());
    // Compares the beginning of the text alone; the amount that follows is left open.
    EXPECT_EQ(check.Text().rfind("借贷不平：期初余额差额", 0), 0u) << check.Text();

    // Openings that balance: the table balances.
    file.Run("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
             "Values('20240101','',0,'平衡','2202',-1,?,0,'4','01','102','0','0')",
             {static_cast<double>(closing) / 100.0});
    // A fresh document reads the added credit row. It carries the former closing sum with sign -1,
    // which brings the total to nil.
    doc = Open(top);
    check = doc->CheckTotals();
    EXPECT_TRUE(check.Balanced());
    EXPECT_EQ(check.Text(), "借贷平衡");

    // Below an account, or with accounts dropped, nothing needs to balance.
    const Query below{"20240101", "20240430", "1002", "1", 0, 1, 0, 0, 1};
    // Part of a chart has no reason to balance, so the check declares itself not applicable and
    // its text stays empty.
    EXPECT_FALSE(Open(below)->CheckTotals().applies);
    EXPECT_EQ(Open(below)->CheckTotals().Text(), "");
    const Query dropped{"20240101", "20240430", "", "1", 0, 1, 1, 0, 1};
    EXPECT_FALSE(Open(dropped)->CheckTotals().applies);
}

TEST_F(BalanceTableDoc, DrillingIntoQuantityAccountsChangesTheLayoutAndItsColumnHeads)
{
    const Query top{"20240101", "20240331", "", "1", 0, 1, 0, 0, 1};
    auto doc = Open(top);
    ASSERT_EQ(doc->m_entry.m_nEntry, 1);
    // Captures the pointer by reference and reads the form at each call, so it shows the headings
    // of whichever layout is loaded then.
    auto words = [&doc] {
        std::vector<std::string> out;
        for (const CTopWordItem& b : doc->m_form.m_topWords)
            out.push_back(std::to_string(b.nCol1) + "-" + std::to_string(b.nCol2) + "/" +
                          std::to_string(b.nRow1) + "-" + std::to_string(b.nRow2) + " " + b.sWords);
        return out;
    };
    // Code (showing the names), opening side and amount, debit, credit, closing side and amount.
    EXPECT_EQ(words(), (std::vector<std::string>{"1-1/1-2 账    户", "2-3/1-2 期初余额", "4-5/1-1 发  生  额",
                                                 "4-4/2-2 借方", "5-5/2-2 贷方", "6-7/1-2 期末余额"}));

    std::string code;
    EXPECT_EQ(doc->GetCurrentAccount(code, 0), 0);
    // An account without sub-accounts is turned down with 0, because its table would have no rows.
    EXPECT_EQ(doc->SetCurrentAccount("1405-1", 1), 0); // no sub-accounts
    ASSERT_EQ(doc->SetCurrentAccount("1405", 1), 1);
    // Layout, account name and rows are examined after this refill; choosing the account comes
    // first, since the new accounts decide the kind.
    doc->FillRows();
    // Quantity accounts with turnover: 1 + 4 * 1.
    EXPECT_EQ(doc->m_entry.m_nEntry, 5);
    EXPECT_EQ(doc->m_sAccountName, "库存商品");
    // Fifteen columns: the account, four for the opening, three each for debit and credit, which
    // need no side, and four for the closing.
    EXPECT_EQ(words(), (std::vector<std::string>{
                           "1-1/1-2 账    户", "2-5/1-1 期初余额", "2-2/2-2 向", "3-3/2-2 数量",
                           "4-4/2-2 单价", "5-5/2-2 金额", "6-8/1-1 借方发生额", "6-6/2-2 数量",
                           "7-7/2-2 单价", "8-8/2-2 金额", "9-11/1-1 贷方发生额", "9-9/2-2 数量",
                           "10-10/2-2 单价", "11-11/2-2 金额", "12-15/1-1 期末余额", "12-12/2-2 向",
                           "13-13/2-2 数量", "14-14/2-2 单价", "15-15/2-2 金额"}));
    CheckFigures(*doc, {"20240101", "20240331", "1405", "1", 0, 1, 0, 0, 1}, 1);

    // Back up: the top level and the plain layout again.
    ASSERT_EQ(doc->GetCurrentAccount(code, 1), 1);
    // Going up hands back the account just left, while the document's own account is already the
    // level above, here the top.
    EXPECT_EQ(code, "1405");
    EXPECT_EQ(doc->m_sAccount, "");
    doc->FillRows();
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    EXPECT_EQ(doc->m_sAccountName, "");
    CheckFigures(*doc, top, 1);
}

TEST_F(BalanceTableDoc, TheDialogStartsFromTheRememberedQueryMovedIntoTheOpenYear)
{
    // The first opening of the run: the clock's month, the next level, own book, balance table.
    typed = nullptr;
    // Built directly because the fixture's Open expects success, and this dialog is cancelled.
    TestBalanceDoc first(file.db.get(), params, 1);
    EXPECT_FALSE(first.Open());
    // The nine are start, end, account, scope, the two options, the two drops and the turnover
    // switch, in the order of Query. Fatal, since the lines below index into them.
    ASSERT_EQ(params.size(), 9u);
    // Taken from the clock, so the expected period follows the month in which the test runs.
    const std::string month = TodayText().substr(4, 2);
    EXPECT_EQ(params[0], GetPeriodDate(*file.db, std::stoi(month), false));
    // The year is always the open book's 2024, whatever the clock says; month and day come from
    // the remembered dates.
    EXPECT_EQ(seen.back(), "2024" + params[0].substr(4) + "|2024" + params[1].substr(4) + "||1|1");
    EXPECT_EQ(params[3], "1");
    EXPECT_EQ(params[5], "1");

    // An opening remembers its query for the next.
    const Query q{"20240201", "20240331", "1002", "0", 1, 0, 1, 0, 1};
    // The returned document is destroyed at once, which shows that the query lives in params and
    // not in the document.
    Open(q);
    EXPECT_EQ(std::vector<std::string>(params.begin(), params.end()),
              (std::vector<std::string>{"20240201", "20240331", "1002", "0", "1", "0", "1", "0", "1"}));
    // A query remembered from another year opens in this one.
    params[0] = "20230105";
    params[1] = "20230229";
    // Month and day are kept and the year is replaced. 20230229 is no real date, but moved into
    // 2024, a leap year, it becomes the valid 20240229.
    TestBalanceDoc later(file.db.get(), params, 1);
    EXPECT_FALSE(later.Open());
    EXPECT_EQ(seen.back(), "20240105|20240229|1002|0|0");
}

namespace {

struct QueryCase {
    const char* name;
    // 1 is the ledger and 0 the cash journals, unlike the module numbers 1 and 2 used for
    // documents.
    int ledger;
    Query query;
    const char* refusal; // empty: accepted
    // The field the refusal points to, or 0 when the query is accepted.
    int control;
};

// Each refused case has one thing wrong, so the expected text names the rule that caught it. Dates
// outside the year and a reversed period point to the start year even where the end date is the
// one at fault, as with 20250101.
const QueryCase kQueries[] = {
    {"a balance table ignores its start date", 1, {"00000000", "20240331", "", "1", 0, 1, 0, 0, 0}, "", 0},
    {"a start year before 1990",
     1,
     {"19890101", "20240331", "", "1", 0, 1, 0, 0, 1},
     "起始年度不合理，请重输！",
     CBookQuery::kStartYear},
    {"a start month 13",
     1,
     {"20241301", "20240331", "", "1", 0, 1, 0, 0, 1},
     "起始月份不合理，请重输！",
     CBookQuery::kStartMonth},
    {"a start day 0",
     1,
     {"20240100", "20240331", "", "1", 0, 1, 0, 0, 1},
     "起始日不合理，请重输！",
     CBookQuery::kStartDay},
    {"29 February of a leap year", 1, {"20240229", "20240229", "", "1", 0, 1, 0, 0, 1}, "", 0},
    {"29 February of another year",
     1,
     {"20240101", "20230229", "", "1", 0, 1, 0, 0, 1},
     "终止日不合理，请重输！",
     CBookQuery::kEndDay},
    {"an end year beyond 9999",
     1,
     {"20240101", "100000101", "", "1", 0, 1, 0, 0, 0},
     "终止年度不合理，请重输！",
     CBookQuery::kEndYear},
    {"an end month 0",
     1,
     {"20240101", "20240001", "", "1", 0, 1, 0, 0, 1},
     "终止月份不合理，请重输！",
     CBookQuery::kEndMonth},
    {"a date of last year",
     1,
     {"20231231", "20240331", "", "1", 0, 1, 0, 0, 1},
     "输入时间已不在当前会计年度内，请重输！",
     CBookQuery::kStartYear},
    {"a date of next year",
     1,
     {"20240101", "20250101", "", "1", 0, 1, 0, 0, 1},
     "输入时间已不在当前会计年度内，请重输！",
     CBookQuery::kStartYear},
    {"a start after the end",
     1,
     {"20240301", "20240201", "", "1", 0, 1, 0, 0, 1},
     "起始时间大于终止时间，请重输！",
     CBookQuery::kStartYear},
    {"an account without sub-accounts",
     1,
     {"20240101", "20240331", "1001", "1", 0, 1, 0, 0, 1},
     "科目“1001”不存在或没有子科目，请重输！",
     CBookQuery::kAccount},
    {"an account that does not exist",
     1,
     {"20240101", "20240331", "9999", "1", 0, 1, 0, 0, 1},
     "科目“9999”不存在或没有子科目，请重输！",
     CBookQuery::kAccount},
    {"a typed quote is a code like any other",
     1,
     {"20240101", "20240331", "1' Or '1'='1", "1", 0, 1, 0, 0, 1},
     "科目“1' Or '1'='1”不存在或没有子科目，请重输！",
     CBookQuery::kAccount},
    {"an account with sub-accounts", 1, {"20240101", "20240331", "1002-1", "1", 0, 1, 0, 0, 1}, "", 0},
    {"a cash-journal account", 0, {"20240101", "20240331", "1122", "1", 0, 1, 0, 0, 1}, "", 0},
};

} // namespace

TEST_F(BalanceTableDoc, TheQueryDialogRefusesWhatDoesNotFitAndNamesTheField)
{
    for (const QueryCase& c : kQueries) {
        SCOPED_TRACE(c.name);
        const Query& q = c.query;
        // The case supplies dates, account and table kind; scope, options and drops stay as given
        // here.
        CBookQuery query(c.ledger, *file.db, "20240101", "20240131", "", "1", 0, 1, 0, 0, 0);
        const std::string start = q.start, end = q.end;
        query.m_sStartYear = start.substr(0, 4);
        query.m_sStartMonth = start.substr(4, 2);
        query.m_sStartDay = start.substr(6);
        // Cut from the back, unlike the start date, so that a five-digit year stays whole:
        // "100000101" gives year 10000, month 01 and day 01.
        query.m_sEndYear = end.substr(0, end.size() - 4);
        query.m_sEndMonth = end.substr(end.size() - 4, 2);
        query.m_sEndDay = end.substr(end.size() - 2);
        query.m_sAccount = q.account;
        query.m_nBalanceOnly = q.withTurnover ? 0 : 1;
        CBookQuery::Refusal refusal;
        const bool ok = query.Validate(refusal);
        EXPECT_EQ(ok, std::string(c.refusal).empty());
        EXPECT_EQ(refusal.text, c.refusal);
        EXPECT_EQ(refusal.control, c.control);
        // An accepted balance table is for a single day, so Validate sets its start to the end
        // date, even where "00000000" was typed.
        if (ok && !q.withTurnover) {
            EXPECT_EQ(query.m_sStartDate, query.m_sEndDate);
        }
    }
}

TEST_F(BalanceTableDoc, TheQueryDialogKeepsToTheBusinessYearAndTheLedgersOptions)
{
    // Business now begins on 10 January, so a start of 20240105 is refused although it lies in the
    // calendar year 2024.
    file.Run("Update SysCsTab Set CsVal='20240110' Where CS=4 And CsN=1");
    CBookQuery query(1, *file.db, "20240105", "20240131", "", "1", 1, 1, 0, 1, 0);
    EXPECT_EQ(query.m_sYear, "2024");
    CBookQuery::Refusal refusal;
    EXPECT_FALSE(query.Validate(refusal));
    EXPECT_EQ(refusal.text, "输入时间已不在当前会计年度内，请重输！");
    // The balance table takes no start date and drops nothing for want of turnover.
    query.ApplyTableKind();
    EXPECT_EQ(query.m_nDropZeroTurnover, 1);
    EXPECT_TRUE(query.StartEnabled());
    query.m_nBalanceOnly = 1;
    query.ApplyTableKind();
    EXPECT_EQ(query.m_nDropZeroTurnover, 0);
    EXPECT_FALSE(query.StartEnabled());
    // The same dates pass now, because the start no longer counts and the end, 20240131, is after
    // the first business day.
    EXPECT_TRUE(query.Validate(refusal));
    EXPECT_EQ(query.m_nOptA, 1);

    // The cash journals take the other-side box, whatever the unreviewed box held.
    CBookQuery cash(0, *file.db, "20240201", "20240229", "", "1", 1, 1, 0, 0, 0);
    // Both boxes disagree on purpose: the constructor set the first option to 1, and Validate must
    // replace it with this 0.
    cash.m_nOtherSide = 0;
    EXPECT_TRUE(cash.Validate(refusal)) << refusal.text;
    EXPECT_EQ(cash.m_nOptA, 0);

    std::string message;
    // Asked before the chart is emptied, so the first answer is yes; the refusal after the
    // deletion fills in the message.
    EXPECT_TRUE(query.CheckChart(message));
    file.Run("Delete From XM");
    EXPECT_FALSE(cash.CheckChart(message));
    EXPECT_EQ(message, "本年度尚未建立会计科目");
}

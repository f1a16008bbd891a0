#include "ledger/books/ledgertextrow.h"

#include "admin/calendar.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/booksums.h"
#include "ledger/books/bookwalk.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/scanrow.h"
#include "platform/text/number.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

using vo::db::Database;
using vo::db::Value;

namespace {

int DirectionOf(double balance)
{
    const long long fen = ToFen(balance);
    return fen > 0 ? 1 : fen < 0 ? -1 : 0;
}

bool IsLedgerTable(const std::string& table)
{
    return vo::db::EqualsNoCase(table, "P0");
}

// " And " followed by the condition, or nothing.
std::string AndIf(const std::string& condition)
{
    return condition.empty() ? std::string() : " And " + condition;
}

// What a book of a context row is asked for, checked: the table, the status
// condition (" And ..." or empty), the accounts and the two months.
struct BookRequest {
    BookRequest(const CLedgerTextRow& context, bool optA, bool optB, const std::string& codeList,
                const std::string& firstMonth, const std::string& lastMonth)
        : table(CheckBookTable(context.sTable)), status(AndIf(context.GetStatusFilter(optA, optB))),
          accounts(CLedgerTextRow::BuildAccountFilter(codeList)), first(CheckMonthText(firstMonth, false)),
          last(CheckMonthText(lastMonth, true))
    {
    }
    std::string table;
    std::string status;
    CVoSql accounts;
    std::string first;
    std::string last;
};

CVoSql Where(const CVoSql& accounts, const std::string& more)
{
    CVoSql where;
    where += " Where ";
    where += accounts;
    where += more;
    return where;
}

// Cer<>'' as the engine compares it: a voucher number, not blanks or NULL.
bool IsMovement(const vo::db::ValueView& cer)
{
    if (cer.kind == vo::db::ValueView::Text)
        return cer.text.find_first_not_of(' ') != std::string_view::npos;
    return cer.kind != vo::db::ValueView::Null;
}

// A text column as ValueToText gives it (without trailing white space),
// into a string that keeps its buffer from line to line.
void AssignText(std::string& to, const vo::db::ValueView& v)
{
    if (v.kind != vo::db::ValueView::Text) {
        to = vo::db::ValueToText(v);
        return;
    }
    const std::size_t end = v.text.find_last_not_of(" \t\n\r\v\f");
    to.assign(end == std::string_view::npos ? std::string_view() : v.text.substr(0, end + 1));
}

bool AllDigits(std::string_view text)
{
    // Eight bytes at a time (a date is eight digits): every byte 0x30 to
    // 0x39 when its high half is 3 and adding 6 keeps it so.
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + i, 8);
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kThrees = 0x3030303030303030ULL;
        if ((bytes & kHigh) != kThrees || ((bytes + 0x0606060606060606ULL) & kHigh) != kThrees)
            return false;
    }
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// T>=start as the engine compares texts; NULL is not. Texts of digits alone
// (every date) compare byte by byte in either order.
bool IsFrom(const vo::db::ValueView& date, const std::string& start, bool startDigits)
{
    if (date.kind != vo::db::ValueView::Text)
        return false;
    if (startDigits && AllDigits(date.text))
        return date.text >= std::string_view(start);
    return vo::db::JetCompare(date.text, start) >= 0;
}

// One key of a line's order in a form that compares as the engine's ORDER
// BY does: NULL first, then integers, then texts of at most 16 digits (the
// JET collation orders those as their bytes), each digit in four bits after
// a 0 that stands for "ended" so that the number orders as the text. ToKey
// is false for any other value: such lines are sorted by the engine.
struct OrderKey {
    int rank = 0; // 0 NULL, 1 integer, 2 digits
    unsigned long long value = 0;
    auto operator<=>(const OrderKey&) const = default;
};

bool ToKey(const vo::db::ValueView& v, OrderKey& key)
{
    key = {};
    switch (v.kind) {
    case vo::db::ValueView::Null:
        return true;
    case vo::db::ValueView::Integer:
        key.rank = 1;
        key.value = static_cast<unsigned long long>(v.integer) ^ (1ULL << 63);
        return true;
    case vo::db::ValueView::Text:
        if (v.text.size() > 16 || !AllDigits(v.text))
            return false;
        key.rank = 2;
        for (std::size_t i = 0; i < 16; ++i)
            key.value = key.value << 4 | (i < v.text.size() ? static_cast<unsigned>(v.text[i] - '0') + 1 : 0);
        return true;
    default:
        return false;
    }
}

// The columns of " Order By A,B,C" (plain names); empty when the order says
// more than that.
std::vector<std::string> OrderColumns(const std::string& order)
{
    static const std::string_view head = " Order By ";
    if (order.size() <= head.size() || !vo::db::EqualsNoCase(std::string_view(order).substr(0, head.size()), head))
        return {};
    std::vector<std::string> columns(1);
    for (std::size_t i = head.size(); i < order.size(); ++i) {
        const char c = order[i];
        if (c == ',' && !columns.back().empty())
            columns.emplace_back();
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')
            columns.back() += c;
        else
            return {};
    }
    return columns.back().empty() ? std::vector<std::string>() : columns;
}

// The opening of a book: debit and credit turnover of the rows with a
// voucher number, the balance of all and their count, in whole fen.
struct OpeningSums {
    long long debit = 0, credit = 0, balance = 0, count = 0;
    // The account and date of the last row read, when both are texts: with
    // them the texts of a single opening row are found through the index of
    // account and date, not by reading every row of the account.
    std::string kno, date;
    bool keyed = false;
    // The rows of the book's months with a voucher number, which size the
    // book's array before they are read.
    long long lines = 0;
};

// TT<first as the engine compares it: a number is below any text, NULL is not.
bool IsBefore(const vo::db::ValueView& tt, const std::string& first)
{
    if (tt.kind == vo::db::ValueView::Text)
        return vo::db::JetCompare(tt.text, first) < 0;
    return tt.kind != vo::db::ValueView::Null;
}

// Val(TT) between the two months, as the count of the book's lines takes it.
bool IsWithin(const vo::db::ValueView& tt, double first, double last)
{
    const double month = vo::db::SummedNumber(tt);
    return tt.kind != vo::db::ValueView::Null && month >= first && month <= last;
}

// The rows of the selection (where) are read once and sorted here into the
// opening (before: every row before the first month and every row without
// a voucher number), summed without a function call of the engine per row,
// and the count of the lines. A side other than 1, -1 or 0 (never written
// by a voucher) is left to the engine's sums, which weigh the amount by it.
OpeningSums SumOpening(const std::string& table, const CVoSql& where, const CVoSql& before,
                       const std::string& first, const std::string& last, Database& db)
{
    OpeningSums sums;
    bool plainSides = true;
    const double firstMonth = std::stoi(first), lastMonth = std::stoi(last);
    vo::db::ValueView row[6];
    for (auto rs = db.Stream("Select F,MY,CER,KNO,T,TT From " + table + where.text, where.params); rs.Next();) {
        rs.Views(row);
        if (IsMovement(row[2]) && !IsBefore(row[5], first)) {
            sums.lines += IsWithin(row[5], firstMonth, lastMonth) ? 1 : 0;
            continue;
        }
        ++sums.count;
        sums.keyed = row[3].kind == vo::db::ValueView::Text && row[4].kind == vo::db::ValueView::Text;
        if (sums.keyed) {
            sums.kno.assign(row[3].text);
            sums.date.assign(row[4].text);
        }
        if (row[0].kind == vo::db::ValueView::Null)
            continue;
        const double f = vo::db::SummedNumber(row[0]);
        if (row[0].kind == vo::db::ValueView::Text || (f != 1 && f != -1 && f != 0)) {
            plainSides = false;
            break;
        }
        const long long fen = ToFen(vo::db::SummedNumber(row[1]));
        if (f > 0 && IsMovement(row[2]))
            AddOrThrow(sums.debit, fen);
        else if (f < 0 && IsMovement(row[2]))
            AddOrThrow(sums.credit, fen);
        AddOrThrow(sums.balance, fen, f > 0 ? 1 : f < 0 ? -1 : 0);
    }
    if (plainSides)
        return sums;
    const std::string fen = zw::FenOf("MY");
    auto rs = db.Query("Select Sum(iif(F>0 And Cer<>''," + fen + ",0)),Sum(iif(F<0 And Cer<>''," + fen +
                           ",0)),Sum(F*" + fen + "),Count(*) From " + table + before.text,
                       before.params);
    if (!rs.IsEOF())
        sums = {rs.GetLong(0), rs.GetLong(1), rs.GetLong(2), rs.GetLong(3), {}, {}, false, 0};
    return sums;
}

} // namespace

// ---------------------------------------------------------------------------
// The row

void CLedgerTextRow::Clear()
{
    ClearText();
    nDirection = 0;
    dDebit = 0.0;
    dCredit = 0.0;
    dBalance = 0.0;
}

void CLedgerTextRow::ClearText()
{
    sYear.clear();
    sMonth.clear();
    sDay.clear();
    sCer.clear();
    sSummary.clear();
    sOperator.clear();
}

void CLedgerTextRow::AddTurnoverTo(zw::CBookTotals& sums) const
{
    AddOrThrow(sums.debitFen, zw::FigureFen(dDebit));
    AddOrThrow(sums.creditFen, zw::FigureFen(dCredit));
}

void CLedgerTextRow::PutTurnover(const zw::CBookTotals& sums, const CLedgerTextRow& last)
{
    dDebit = FenToYuan(sums.debitFen);
    dCredit = FenToYuan(sums.creditFen);
    dBalance = last.dBalance;
    nDirection = DirectionOf(dBalance);
}

void CLedgerTextRow::SetDate(const std::string& date)
{
    SplitBookDate(date, sYear, sMonth, sDay);
}

int CLedgerTextRow::MonthNumber(const std::string& month)
{
    return static_cast<int>(vo::text::LeadingLong(month));
}

// ---------------------------------------------------------------------------
// Filters

std::string CLedgerTextRow::GetStatusFilter(bool optA, bool optB) const
{
    std::string filter;
    if (sTable == "PX") {
        if (optB)
            filter = " And (Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null)";
        if (optA)
            filter += " And (Cer='2' Or Cer='1')";
    } else if (!optA) {
        filter = " And Mk='4'";
    }
    return filter.empty() ? filter : filter.substr(5);
}

CVoSql CLedgerTextRow::BuildAccountFilter(const std::string& codeList)
{
    const std::vector<std::string> items = SplitAccountList(codeList);
    CVoSql own, below;
    for (const std::string& item : items) {
        const bool pattern = item.find_first_of("*?") != std::string::npos;
        if (!own.empty()) {
            own += " Or ";
            below += " Or ";
        }
        // A pattern matches the codes it spells, a plain code itself; either
        // with every code below.
        own.Bind(pattern ? "RTrim(KNO) Like ?" : "KNO=?", item);
        below.Bind("KNO Like ?", item + "-*");
    }
    CVoSql filter;
    filter += "(";
    std::string low, high;
    if (CodeListRange(items, low, high)) {
        // The same rows, with a range of the code that the index serves.
        filter.Bind("KNO>=?", low);
        filter.Bind(" And KNO<? And ", high);
    }
    filter += "(";
    filter += own;
    filter += " Or ";
    filter += below;
    filter += "))";
    return filter;
}

// ---------------------------------------------------------------------------
// Detail book

int CLedgerTextRow::BuildBookRows(bool optA, bool optB, const std::string& codeList,
                                  const std::string& firstMonth, const std::string& lastMonth,
                                  CLedgerTextRowArray& rows, Database& db) const
{
    const BookRequest request(*this, optA, optB, codeList, firstMonth, lastMonth);
    const std::string order = IsLedgerTable(request.table) ? " Order By T,CER,Rn" : " Order By T,OPNO,Rn";
    return BuildBookRowsWhere(request.table, Where(request.accounts, request.status), request.first, request.last,
                              order, rows, db);
}

int BuildBookRowsWhere(const std::string& table, const CVoSql& where, const std::string& first,
                       const std::string& last, const std::string& order, CLedgerTextRowArray& rows, Database& db)
{
    CheckBookTable(table);
    // The opening: every row before the first month and every opening row
    // (no voucher number) of any month; only rows with a number turn over.
    CVoSql before = where;
    before.Bind(" And (TT<? Or Cer='' Or Cer Is Null)", first);
    CLedgerTextRow running, month, year;
    // The number of lines, counted as the opening is read, sizes the arrays
    // they are read into (a statement of its own would read the account's
    // rows once more; growing them line by line costs more still).
    long long balance = 0, lineCount = 0;
    zw::CBookTotals openingSums;
    {
        const OpeningSums sums = SumOpening(table, where, before, first, last, db);
        lineCount = sums.lines;
        if (sums.count > 0) {
            CLedgerTextRow& opening = running;
            opening.sSummary = bookcaption::kOpening;
            if (first == "01" && sums.count == 1) {
                // The single opening row, a carried line for example, shows as itself.
                CVoSql one = before;
                if (sums.keyed) {
                    one.Bind(" And KNO=?", sums.kno);
                    one.Bind(" And T=?", sums.date);
                }
                auto text = db.Query("Select Max(RTrim(Mry)),Max(OPNO) From " + table + one.text, one.params);
                opening.sSummary = text.GetText(0);
                opening.sOperator = text.GetText(1);
            }
            openingSums.debitFen = sums.debit;
            openingSums.creditFen = sums.credit;
            opening.dDebit = FenToYuan(sums.debit);
            opening.dCredit = FenToYuan(sums.credit);
            balance = sums.balance;
            opening.dBalance = FenToYuan(balance);
            opening.SetDate(GetPeriodDate(db, CLedgerTextRow::MonthNumber(first), false));
            rows.push_back(opening);
            year = opening;
            month.dBalance = opening.dBalance;
        }
    }

    CVoSql range = where;
    range += " And CER<>'' And ";
    range += MonthsBetween(first, last);
    // The lines are read as the engine finds them into the book and put in
    // order there: the engine's sort calls the JET collation for every
    // comparison, while dates and voucher numbers of digits compare as
    // numbers. A line whose order takes more (letters in a number) has the
    // lines read again, sorted by the engine. Texts lose their trailing blanks
    // as they are read.
    const std::vector<std::string> keys = OrderColumns(order);
    const std::size_t firstLine = rows.size();
    const auto readLines = [&](bool sortHere, std::vector<long long>& fen, std::vector<std::string>& months,
                               std::vector<OrderKey>& lineKeys) {
        std::string select = "Select T,Trim(CER),MRY,F,MY,TT,OPNO";
        for (const std::string& key : keys)
            select += "," + key;
        auto rs = db.Stream(select + " From " + table + range.text + (sortHere ? std::string() : order),
                            range.params);
        std::vector<vo::db::ValueView> line(7 + keys.size());
        std::string date;
        while (rs.Next()) {
            rs.Views(line);
            if (sortHere)
                for (std::size_t k = 0; k < keys.size(); ++k)
                    if (!ToKey(line[7 + k], lineKeys.emplace_back()))
                        return false;
            const double f = vo::db::ValueToDouble(line[3]), my = vo::db::ValueToDouble(line[4]);
            const long long debit = ToFen(0.5 * (1 + f) * my), credit = ToFen(0.5 * (1 - f) * my);
            fen.push_back(debit - credit);
            CLedgerTextRow& r = rows.emplace_back();
            AssignText(date, line[0]);
            r.SetDate(date);
            AssignText(r.sCer, line[1]);
            AssignText(r.sSummary, line[2]);
            r.dDebit = FenToYuan(debit);
            r.dCredit = FenToYuan(credit);
            AssignText(r.sOperator, line[6]);
            AssignText(months.emplace_back(), line[5]);
        }
        return true;
    };
    // The book takes the lines and at most two totals a month in one
    // allocation.
    rows.reserve(rows.size() + static_cast<std::size_t>(lineCount) + 2 * 12);
    std::vector<long long> fen;
    std::vector<std::string> months;
    std::vector<OrderKey> lineKeys; // keys.size() a line
    fen.reserve(static_cast<std::size_t>(lineCount));
    months.reserve(static_cast<std::size_t>(lineCount));
    lineKeys.reserve(static_cast<std::size_t>(lineCount) * keys.size());
    const bool sortHere = !keys.empty() && readLines(true, fen, months, lineKeys);
    if (!sortHere) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(firstLine), rows.end());
        fen.clear();
        months.clear();
        lineKeys.clear();
        readLines(false, fen, months, lineKeys);
    }
    const std::size_t count = fen.size(), n = keys.size();
    std::vector<std::uint32_t> byOrder(count);
    for (std::size_t i = 0; i < count; ++i)
        byOrder[i] = static_cast<std::uint32_t>(i);
    const auto ordered = [&](std::uint32_t a, std::uint32_t b) {
        return std::lexicographical_compare(lineKeys.begin() + a * n, lineKeys.begin() + (a + 1) * n,
                                            lineKeys.begin() + b * n, lineKeys.begin() + (b + 1) * n);
    };
    if (sortHere && !std::is_sorted(byOrder.begin(), byOrder.end(), ordered)) {
        std::stable_sort(byOrder.begin(), byOrder.end(), ordered);
        // The lines take their places by following each cycle of the order.
        for (std::size_t i = 0; i < count; ++i) {
            if (byOrder[i] == i)
                continue;
            CLedgerTextRow held = std::move(rows[firstLine + i]);
            const long long heldFen = fen[i];
            std::string heldMonth = std::move(months[i]);
            std::size_t at = i;
            for (std::size_t next = byOrder[at]; next != i; at = next, next = byOrder[at]) {
                rows[firstLine + at] = std::move(rows[firstLine + next]);
                fen[at] = fen[next];
                months[at] = std::move(months[next]);
                byOrder[at] = static_cast<std::uint32_t>(at);
            }
            rows[firstLine + at] = std::move(held);
            fen[at] = heldFen;
            months[at] = std::move(heldMonth);
            byOrder[at] = static_cast<std::uint32_t>(at);
        }
    }
    CMonthEnds ends(db);
    CLedgerTextRowArray totals;
    std::vector<std::size_t> totalsAt;
    CMonthWalk<CLedgerTextRow> walk(totals, totalsAt, month, year, ends, openingSums);
    for (std::size_t i = 0; i < count; ++i) {
        CLedgerTextRow& r = rows[firstLine + i];
        AddOrThrow(balance, fen[i]);
        r.dBalance = FenToYuan(balance);
        walk.Add(months[i], r);
    }
    walk.Finish();
    PlaceTotals(rows, firstLine, totals, totalsAt);
    return static_cast<int>(rows.size());
}

// ---------------------------------------------------------------------------
// Month-summary book

int CLedgerTextRow::BuildMonthSummaryRows(bool optA, bool optB, const std::string& codeList,
                                          const std::string& firstMonth, const std::string& lastMonth,
                                          CLedgerTextRowArray& rows, Database& db) const
{
    const BookRequest request(*this, optA, optB, codeList, firstMonth, lastMonth);
    return BuildMonthSummaryRowsWhere(request.table, Where(request.accounts, request.status), request.first,
                                      request.last, rows, db);
}

int BuildMonthSummaryRowsWhere(const std::string& table, const CVoSql& where, const std::string& first,
                               const std::string& last, CLedgerTextRowArray& rows, Database& db)
{
    CheckBookTable(table);
    // Twice the debit and twice the credit of the rows with a voucher number
    // (0.5 x (1 ± F) x MY, summed in fen), and the balance of all.
    const std::string fen = zw::FenOf("MY");
    const std::string sums =
        "Sum(iif(CER='',0,(1+F)*" + fen + ")),Sum(iif(CER='',0,(1-F)*" + fen + ")),Sum(F*" + fen + ")";

    // Rows before the first month count in full, opening rows of the first
    // month add to the balance alone.
    CVoSql before = where;
    before += " And (TT<? Or (TT=? And CER=''))";
    before.params.push_back(first);
    before.params.push_back(first);
    CLedgerTextRow running, year;
    // The year's turnover in whole fen: its line shows the sum, not a sum
    // of figures read back.
    zw::CBookTotals yearSums;
    long long balance = 0;
    {
        auto rs = db.Query("Select Count(*)," + sums + " From " + table + before.text, before.params);
        if (!rs.IsEOF() && rs.GetLong(0) > 0) {
            running.SetDate(GetPeriodDate(db, CLedgerTextRow::MonthNumber(first), false));
            running.sSummary = bookcaption::kOpening;
            yearSums.debitFen = rs.GetLong(1) / 2;
            yearSums.creditFen = rs.GetLong(2) / 2;
            running.dDebit = FenToYuan(yearSums.debitFen);
            running.dCredit = FenToYuan(yearSums.creditFen);
            balance = rs.GetLong(3);
            running.dBalance = FenToYuan(balance);
            year = running;
            rows.push_back(running);
        }
    }

    // Opening rows dated after the first month fall into their month's balance.
    CVoSql range = where;
    range += " And (TT>? Or (TT=? And CER<>'')) And TT<=?";
    range.params.push_back(first);
    range.params.push_back(first);
    range.params.push_back(last);
    auto rs = db.Query("Select TT," + sums + " From " + table + range.text + " Group By TT Order By TT",
                       range.params);
    CMonthEnds ends(db);
    for (int k = 0; !rs.IsEOF(); rs.MoveNext(), ++k) {
        const std::string& end = ends.Of(rs.GetText(0));
        running.SetDate(end);
        running.sSummary = "本 月 合 计";
        const long long debit = rs.GetLong(1) / 2, credit = rs.GetLong(2) / 2;
        running.dDebit = FenToYuan(debit);
        running.dCredit = FenToYuan(credit);
        AddOrThrow(yearSums.debitFen, debit);
        AddOrThrow(yearSums.creditFen, credit);
        AddOrThrow(balance, rs.GetLong(3));
        running.dBalance = FenToYuan(balance);
        rows.push_back(running);
        // The balance it shows and that balance's direction.
        year.PutTurnover(yearSums, running);
        year.SetDate(end);
        year.sSummary = "本 年 累 计";
        if (k > 0)
            rows.push_back(year);
    }
    return static_cast<int>(rows.size());
}

// ---------------------------------------------------------------------------
// Sums of the balance and turnover table

int CLedgerTextRow::SumAccountBalances(bool optA, bool optB, bool dropZeroBalance, bool dropZeroTurnover,
                                       const std::string& account, const std::string& startDate,
                                       const std::string& endDate, const std::string& table, Database& db,
                                       int& kind, CVoDataArray& accounts,
                                       std::vector<zw::CBookTotals>& sums) const
{
    kind = 0;
    sums.assign(accounts.size(), zw::CBookTotals());
    CheckBookTable(table);
    if (!account.empty())
        CheckAccountCode(account);

    // One pass over the rows up to the end date in the order of the code
    // (the covering index serves it), summed per code in whole fen and
    // units; turnover counts the movement rows (with a voucher number) dated
    // from the start date, the closing balance every row, opening rows
    // included.
    CVoSql sql;
    const std::string status = GetStatusFilter(optA, optB);
    // The whole chart up to a date of digits: the conditions compare bytes,
    // as the JET collation orders a date of digits and a status digit (a
    // text without its trailing blanks), without calling it on every row.
    const bool bytes = account.empty() && AllDigits(endDate) && !endDate.empty() && sTable != "PX" &&
                       (status.empty() || status == "Mk='4'");
    if (bytes) {
        sql.text = "SELECT KNO,T,CER,F,MY,NU FROM " + table + " WHERE " + vo::db::JetAtMostDigits("T", 1) +
                   (status.empty() ? "" : " AND " + vo::db::JetEqualsDigits("MK", "4")) + " ORDER BY KNO";
        sql.params = {endDate, endDate + "!"};
    } else {
        sql.Bind("Select KNO,T,CER,F,MY,NU From " + table + " Where T<=?", endDate);
        if (!account.empty()) {
            sql += " And ";
            sql += AccountAndBelow("KNO", account);
        }
        sql += AndIf(status) + " Order By KNO";
    }
    std::unordered_map<std::string, zw::CBookTotals> byCode;
    {
        std::string last;
        bool started = false;
        zw::CBookTotals* totals = nullptr;
        const bool startDigits = AllDigits(startDate);
        // The sums do not depend on the order of the rows: a scan.
        const auto add = [&](const vo::db::ScanRow& row) {
            const vo::db::ValueView code = row[0];
            if (!started || code.kind != vo::db::ValueView::Text || code.text != last) {
                // The rows of a code arrive together: one look-up per code.
                last.assign(code.text);
                started = true;
                totals = &byCode[vo::db::ValueToText(code)];
            }
            const long long direction = zw::RowSide(vo::db::SummedNumber(row[3]));
            const long long fen = ToFen(vo::db::SummedNumber(row[4]));
            const long long units = ToUnits(vo::db::SummedNumber(row[5]), zw::kQuantityDecimals);
            if (IsMovement(row[2]) && IsFrom(row[1], startDate, startDigits)) {
                totals->AddSums(direction, fen, units);
            } else {
                AddOrThrow(totals->netFen, fen, direction);
                AddOrThrow(totals->netUnits, units, direction);
            }
        };
        if (bytes)
            db.ScanSqlite(sql.text, sql.params, add);
        else
            db.Scan(sql.text, sql.params, add);
    }

    // The sums of a code count for its own account and every listed account
    // above it, rolled up the code levels in memory.
    std::unordered_map<std::string, std::vector<std::size_t>> listed;
    std::vector<bool> quantities(accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        listed[RightTrimmed(accounts[i].m_Texts.at(CZwSubt::kKno))].push_back(i);
        const std::string fz = RightTrimmed(accounts[i].m_Texts.at(CZwSubt::kFz));
        quantities[i] = !fz.empty() && fz != "0";
    }
    for (const auto& [rowCode, row] : byCode) {
        std::string code = rowCode;
        for (;;) {
            if (auto it = listed.find(code); it != listed.end()) {
                for (std::size_t i : it->second) {
                    zw::CBookTotals add = row;
                    if (!quantities[i])
                        add.debitUnits = add.creditUnits = add.netUnits = 0;
                    sums[i] += add;
                }
            }
            const std::size_t level = code.rfind('-');
            if (level == std::string::npos)
                break;
            code.resize(level);
        }
    }

    // Leave out the accounts the options drop, keeping the order.
    std::size_t kept = 0;
    bool withQuantity = false, withCurrency = false;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const zw::CBookTotals& s = sums[i];
        if (dropZeroBalance && s.netFen == 0 && s.netUnits == 0)
            continue;
        if (dropZeroTurnover && s.debitFen == 0 && s.debitUnits == 0 && s.creditFen == 0 &&
            s.creditUnits == 0)
            continue;
        const std::string fz = RightTrimmed(accounts[i].m_Texts.at(CZwSubt::kFz));
        withQuantity = withQuantity || fz == "1";
        withCurrency = withCurrency || fz == "2";
        if (kept != i) {
            accounts[kept] = std::move(accounts[i]);
            sums[kept] = s;
        }
        ++kept;
    }
    accounts.erase(accounts.begin() + static_cast<long>(kept), accounts.end());
    sums.resize(kept);
    kind = withQuantity && withCurrency ? 3 : withQuantity ? 1 : withCurrency ? 2 : 0;
    return static_cast<int>(kept);
}

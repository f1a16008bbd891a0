#include "subledger/books/pmbooks.h"

#include "admin/calendar.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/bookwalk.h"
#include "foundation/fenbounds.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/scanrow.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"
#include "subledger/ykpmrecord.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string_view>
#include <unordered_map>

using vo::db::Database;

namespace {

constexpr const char* kTable = "PM";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The selection checked; the own lines it names as " Where ...".
struct PmRequest {
    explicit PmRequest(const CPmSelection& s)
        : first(CheckMonthText(s.fromMonth, false)), last(CheckMonthText(s.toMonth, true))
    {
        CheckAccountCode(s.account);
        for (const std::string* code : {&s.project0, &s.project1, &s.unit})
            CheckPmCode(*code);
        where += " ";
        where += BuildPmWhere(s.account, s.project0, s.project1, s.unit, s.withUnreviewed);
    }
    std::string first;
    std::string last;
    CVoSql where;
};

constexpr const char* kLineOrder = " Order By T,CER,Rn";

} // namespace

void CheckPmCode(const std::string& code)
{
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw CBookFilterError("项目或单位代码“" + code + "”不合理！");
}

int BuildPmBookRows(const CPmSelection& selection, CLedgerTextRowArray& rows, Database& db)
{
    const PmRequest r(selection);
    return BuildBookRowsWhere(kTable, r.where, r.first, r.last, kLineOrder, rows, db);
}

int BuildPmMonthSummaryRows(const CPmSelection& selection, CLedgerTextRowArray& rows, Database& db)
{
    const PmRequest r(selection);
    return BuildMonthSummaryRowsWhere(kTable, r.where, r.first, r.last, rows, db);
}

int BuildPmQuantityRows(const CPmSelection& selection, CQuantityLedgerRowArray& rows, Database& db)
{
    const PmRequest r(selection);
    return BuildQuantityRowsWhere(kTable, r.where, r.first, r.last, kLineOrder, rows, db);
}

// ---------------------------------------------------------------------------
// Sums per sub-item

int SumPmByDimension(const CPmSelection& selection, bool dropBalanced, bool dropZeroTurnover,
                     const std::string& startDate, const std::string& endDate, Database& db, int dimension,
                     int quantityDimension, int& quantityFlag, CStrArray& codes, CStrArray& names,
                     std::vector<zw::CBookTotals>& sums)
{
    static const char* const kGroups[] = {"KNO0", "KNO1", "DW"};
    if (dimension < 0 || dimension > 2)
        throw CBookFilterError("未选择按何种子目输出余额表！");
    const PmRequest r(selection);
    const std::string group = kGroups[dimension];
    // The lines are read one by one from the covering index and summed here:
    // grouping in SQL sorts every line by the second project or the unit
    // through the collation, and converts each amount six times. The code
    // loses its trailing blanks here too, as RTrim would, without a text
    // made for every line.
    CVoSql sql;
    sql.Bind("Select F,MY,NU,iif(T>=? And Cer<>'',1,0)," + group + " From PM", startDate);
    sql += r.where;
    sql.Bind(" And T<=?", endDate);

    // Sums per stored code: debit, its units, credit, its units, net, its units.
    using Figures = std::array<long long, 6>;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Figures, TextHash, std::equal_to<>> byValue;
    Figures* current = nullptr;
    std::string currentValue;
    std::string converted;
    // The sums do not depend on the order of the lines: a scan.
    db.Scan(sql.text, sql.params, [&](const vo::db::ScanRow& row) {
        const vo::db::ValueView code = row[4];
        std::string_view value = code.text;
        if (code.kind == vo::db::ValueView::Text) {
            value.remove_suffix(value.size() - (value.find_last_not_of(' ') + 1));
        } else {
            converted = vo::db::ValueToText(code);
            value = converted;
        }
        // The first project comes in index order: most lines add to the
        // code before them.
        if (current == nullptr || value != currentValue) {
            auto it = byValue.find(value);
            if (it == byValue.end())
                it = byValue.emplace(std::string(value), Figures{}).first;
            current = &it->second;
            currentValue.assign(value);
        }
        const vo::db::ValueView side = row[0];
        if (side.kind == vo::db::ValueView::Null)
            return;
        // The direction counts by its sign, as in the ledger's balance table.
        const long long f = zw::RowSide(vo::db::SummedNumber(side));
        const long long fen = ToFen(vo::db::SummedNumber(row[1]));
        const long long units = ToUnits(vo::db::SummedNumber(row[2]), zw::kQuantityDecimals);
        Figures& s = *current;
        if (vo::db::WholeNumber(row[3]) != 0 && f != 0) {
            AddOrThrow(s[f > 0 ? 0 : 2], fen);
            AddOrThrow(s[f > 0 ? 1 : 3], units);
        }
        AddOrThrow(s[4], fen, f);
        AddOrThrow(s[5], units, f);
    });

    sums.assign(codes.size(), zw::CBookTotals());
    const bool quantityDim = dimension == quantityDimension;
    bool exactMatch = false;
    // The items by code: a stored code finds every item it begins with
    // through its prefixes, not by a pass over the items.
    std::unordered_map<std::string, std::vector<std::size_t>> byCode;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        byCode[codes[i]].push_back(i);
        longest = std::max(longest, codes[i].size());
    }
    std::string prefix;
    for (const auto& [value, f] : byValue) {
        for (std::size_t length = 0; length <= std::min(longest, value.size()); ++length) {
            prefix.assign(value, 0, length);
            const auto it = byCode.find(prefix);
            if (it == byCode.end())
                continue;
            const bool exact = length == value.size();
            exactMatch = exactMatch || exact;
            for (std::size_t i : it->second) {
                zw::CBookTotals& s = sums[i];
                AddOrThrow(s.debitFen, f[0]);
                AddOrThrow(s.creditFen, f[2]);
                AddOrThrow(s.netFen, f[4]);
                if ((quantityFlag != 0 && !quantityDim) || exact) {
                    AddOrThrow(s.debitUnits, f[1]);
                    AddOrThrow(s.creditUnits, f[3]);
                    AddOrThrow(s.netUnits, f[5]);
                }
            }
        }
    }
    if (quantityDim && !exactMatch)
        quantityFlag = 0;

    std::size_t kept = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const zw::CBookTotals& s = sums[i];
        if (dropBalanced && s.netFen == 0 && s.netUnits == 0)
            continue;
        if (dropZeroTurnover && s.debitFen == 0 && s.debitUnits == 0 && s.creditFen == 0 && s.creditUnits == 0)
            continue;
        codes[kept] = dimension < 2 && !codes[i].empty() ? codes[i].substr(1) : codes[i];
        if (kept != i) {
            names[kept] = names[i];
            sums[kept] = s;
        }
        ++kept;
    }
    codes.resize(kept);
    names.resize(std::min(names.size(), kept));
    sums.resize(kept);
    return static_cast<int>(kept);
}

// ---------------------------------------------------------------------------
// Multi-column book

int ListProjectColumns(const std::string& projectCode, CStrArray& codes, CStrArray& names, std::vector<int>& widths,
                       Database& db)
{
    CYkKmArray below;
    CYkKm(projectCode, {}).LoadPrgArray(db, below, 2);
    for (const CYkKm& km : below) {
        codes.push_back(km.KNO);
        names.push_back(km.NA);
        widths.push_back(10);
    }
    return static_cast<int>(below.size());
}

int ListUnitColumns(CStrArray& codes, CStrArray& names, std::vector<int>& widths, Database& db)
{
    CYkDwArray units;
    LoadYkDwList(units, db);
    for (const CYkDw& unit : units) {
        codes.push_back(unit.KNO);
        names.push_back(unit.NA);
        widths.push_back(10);
    }
    return static_cast<int>(units.size());
}

namespace {

// What the two forms of the multi-column lines share.
struct PmColumnQuery {
    CVoSql where; // " Where ...", values bound
    std::string key;
    const CStrArray& codes;
    int sign;

    // Calls each(column) for every column whose code begins the group's key.
    template <class Each> void ForColumns(const std::string& value, Each each) const
    {
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (StartsWith(value, codes[i]))
                each(i);
    }
};

CLedgerColumnRow EmptyLine(std::size_t columns)
{
    CLedgerColumnRow line;
    line.SetColumnCount(static_cast<int>(columns));
    return line;
}

// The opening row of a multi-column book: dated the first day of the first
// month, with the columns and the balance of all opening lines.
void PutOpeningLine(const CColumnFen& opening, const std::string& first, CLedgerColumnRowArray& rows,
                    Database& db)
{
    CLedgerColumnRow& line = rows.emplace_back(EmptyLine(opening.columns.size()));
    opening.Put(line);
    line.SetDate(GetPeriodDate(db, CLedgerTextRow::MonthNumber(first), false));
    line.sSummary = "期初余额汇总";
}

void PmColumnRowsByVoucher(const PmColumnQuery& q, const std::string& first, const std::string& last,
                           CColumnFen year, CLedgerColumnRowArray& rows, Database& db)
{
    CLedgerColumnRow voucher = EmptyLine(q.codes.size()), month = voucher;
    CColumnFen voucherFen(q.codes.size()), monthFen(q.codes.size());
    long long balance = year.balance;
    CMonthEnds ends(db);
    CVoSql sql;
    sql += "Select Sum(F*" + zw::FenOf("MY") + "),RTrim(TT),RTrim(Cer)," + q.key + ",Max(T),Max(Mry) From PM";
    sql += q.where;
    sql.Bind(" And TT>=?", first);
    sql.Bind(" And TT<=? And Cer<>''", last);
    sql += " Group By TT,Cer," + q.key + " Order By Max(T),TT,Cer," + q.key;
    std::string tt, cer;
    int vouchers = 0;
    bool open = false;
    for (auto rs = db.Query(sql.text, sql.params);; rs.MoveNext()) {
        const bool end = rs.IsEOF();
        const std::string groupMonth = end ? std::string() : rs.GetText(1);
        const std::string groupCer = end ? std::string() : rs.GetText(2);
        if (open && (end || groupMonth != tt || groupCer != cer)) {
            voucherFen.balance = balance;
            voucherFen.Put(voucher);
            rows.push_back(voucher);
            voucherFen.ClearColumns();
            ++vouchers;
            open = false;
        }
        if (vouchers > 0 && (end || groupMonth != tt)) {
            monthFen.balance = balance;
            CloseColumnMonth(month, monthFen, year, ends.Of(tt), vouchers > 1, rows);
            vouchers = 0;
        }
        if (end)
            break;
        tt = groupMonth;
        cer = groupCer;
        open = true;
        voucher.SetDate(rs.GetText(4));
        voucher.sCer = cer;
        voucher.sSummary = rs.GetText(5);
        const long long sum = rs.GetLong(0);
        AddOrThrow(balance, sum);
        q.ForColumns(rs.GetText(3), [&](std::size_t i) {
            voucherFen.Add(i, sum, q.sign);
            monthFen.Add(i, sum, q.sign);
        });
    }
}

// The lines of the selection read once: the opening (lines before the
// first month and opening lines of any month) and each month's movement
// lines (with a voucher number) summed per column here, in whole fen; then
// the opening row, each month's total and the year's, as the grouped sums
// gave them.
void PmColumnRowsByMonthRead(const PmColumnQuery& q, const std::string& first, const std::string& last,
                             CLedgerColumnRowArray& rows, Database& db)
{
    const std::size_t n = q.codes.size();
    struct Sums {
        long long total = 0;
        std::vector<long long> columns;
    };
    Sums opening{0, std::vector<long long>(n, 0)};
    bool anyOpening = false;
    // Months in the order of the collation; the columns of each key found once.
    auto jetLess = [](const std::string& a, const std::string& b) { return vo::db::JetCompare(a, b) < 0; };
    std::map<std::string, Sums, decltype(jetLess)> months(jetLess);
    std::unordered_map<std::string, std::vector<std::size_t>> columnsOf;
    CVoSql sql;
    sql += "Select RTrim(TT),Cer,F,MY," + q.key + " From PM";
    sql += q.where;
    vo::db::ValueView line[5];
    std::string tt, key;
    for (auto rs = db.Stream(sql.text, sql.params); rs.Next();) {
        rs.Views(line);
        // TT<first, TT between the months, Cer='' and Cer<>'' as the engine
        // compares them: NULL is none of these.
        const bool hasMonth = line[0].kind != vo::db::ValueView::Null;
        tt = vo::db::ValueToText(line[0]);
        const bool before = hasMonth && vo::db::JetCompare(tt, first) < 0;
        const bool inRange = hasMonth && !before && vo::db::JetCompare(tt, last) <= 0;
        const bool hasCer = line[1].kind != vo::db::ValueView::Null;
        const bool blankCer = hasCer && line[1].kind == vo::db::ValueView::Text &&
                              line[1].text.find_first_not_of(' ') == std::string_view::npos;
        Sums* sums = nullptr;
        if (before || blankCer) {
            anyOpening = true;
            sums = &opening;
        } else if (inRange && hasCer) {
            auto at = months.find(tt);
            if (at == months.end())
                at = months.emplace(tt, Sums{0, std::vector<long long>(n, 0)}).first;
            sums = &at->second;
        } else {
            continue;
        }
        if (line[2].kind == vo::db::ValueView::Null || line[3].kind == vo::db::ValueView::Null)
            continue; // a NULL product, which a sum leaves out
        const long long side = vo::db::ValueToLong(line[2]);
        const long long fen = ToFen(vo::db::ValueToDouble(line[3]));
        AddOrThrow(sums->total, fen, side);
        key = vo::db::ValueToText(line[4]);
        auto columns = columnsOf.find(key);
        if (columns == columnsOf.end()) {
            std::vector<std::size_t> found;
            q.ForColumns(key, [&](std::size_t i) { found.push_back(i); });
            columns = columnsOf.emplace(key, std::move(found)).first;
        }
        for (std::size_t i : columns->second)
            AddOrThrow(sums->columns[i], fen, side * q.sign);
    }

    long long balance = 0;
    CColumnFen year(n);
    if (anyOpening) {
        year.columns = opening.columns;
        year.balance = balance = opening.total;
        PutOpeningLine(year, first, rows, db);
    }
    CMonthEnds ends(db);
    CLedgerColumnRow month = EmptyLine(n);
    CColumnFen monthFen(n);
    for (const auto& [monthText, sums] : months) {
        AddOrThrow(balance, sums.total);
        monthFen.columns = sums.columns;
        monthFen.balance = balance;
        CloseColumnMonth(month, monthFen, year, ends.Of(monthText), true, rows);
    }
}

} // namespace

int BuildPmColumnBookRows(const CPmSelection& selection, const CZwSubt& account, int columnMode,
                          const CStrArray& columnCodes, CLedgerColumnRowArray& rows, Database& db, bool byMonth)
{
    const PmRequest r(selection);
    PmColumnQuery q{{}, {}, columnCodes, account.m_Longs.at(CZwSubt::kDlf) < 0 ? -1 : 1};
    q.where.Bind(" Where KNO=?", selection.account);
    q.where.Bind(" And KNO0 Like ?", CVoData::LikeLiteral(selection.project0) + "*");
    q.where.Bind(" And KNO1 Like ?", CVoData::LikeLiteral(selection.project1) + "*");
    q.where.Bind(" And DW Like ?", CVoData::LikeLiteral(selection.unit) + "*");
    if (!selection.withUnreviewed)
        q.where += " And Mk='4'";
    if (columnMode == 0 || columnMode == 1) {
        const CYkCodeStructure& cs = GetYkCodeStructure();
        const std::string& chosen = columnMode == 0 ? selection.project0 : selection.project1;
        const std::string typeText =
            RightTrimmed(account.m_Texts.at(columnMode == 0 ? CZwSubt::kK0 : CZwSubt::kK1));
        const int type = typeText.empty() ? 0 : typeText[0] - '0';
        const int level = std::max(cs.GetCodeLevel(chosen), -1) + 1;
        q.key = "Left(KNO" + std::to_string(columnMode) + "," +
                std::to_string(cs.GetCodeLengthToLevel(type, level) + 1) + ")";
    } else {
        q.key = "Rtrim(DW)";
    }

    if (byMonth) {
        PmColumnRowsByMonthRead(q, r.first, r.last, rows, db);
        return static_cast<int>(rows.size());
    }
    CColumnFen opening(columnCodes.size());
    bool any = false;
    {
        CVoSql sql;
        sql += "Select Sum(F*" + zw::FenOf("MY") + ")," + q.key + " From PM";
        sql += q.where;
        sql.Bind(" And (TT<? Or Cer='')", r.first);
        sql += " Group By " + q.key;
        for (auto rs = db.Query(sql.text, sql.params); !rs.IsEOF(); rs.MoveNext()) {
            any = true;
            const long long sum = rs.GetLong(0);
            AddOrThrow(opening.balance, sum);
            q.ForColumns(rs.GetText(1), [&](std::size_t i) { opening.Add(i, sum, q.sign); });
        }
    }
    if (any)
        PutOpeningLine(opening, r.first, rows, db);
    PmColumnRowsByVoucher(q, r.first, r.last, opening, rows, db);
    return static_cast<int>(rows.size());
}

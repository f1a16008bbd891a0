/*
 * Turns picked inventory documents, settlement sheets or a month's cost sheet into voucher lines.
 * Run loads the link settings, then the kind in use decides the path: a picker fills m_sSources,
 * the sources are read into SourceLine records in fen, and RunSteps applies the kind's entry rules
 * through AddLines. The steps append to the shared m_lines, which CompactLines reduces to one line
 * per KNO and direction. A failed bound check ends the run through Refuse, with no lines left.
 * StartInventoryVoucherRun wraps the run and hands its sources and lines to the caller.
 */
#include "generator/inventoryvoucherrun.h"

#include "admin/logentry.h"
#include "admin/paramtable.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "generator/vouchergenerator.h"
#include "ledger/books/bookquery.h"
#include "ledger/ledgermodule.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <QDate>

#include <cstdio>
#include <memory>

using vo::db::Database;
using vo::db::Value;
using SourceLine = CInventoryVoucherRun::SourceLine;

namespace {

// The ledger's operation 8 用凭证生成器生成凭证.
constexpr int kLogGenerate = 8;

// Months are stored and compared as text, so they need the leading zero: 3 gives "03", 11 gives
// "11".
std::string Two(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Pickers, by kind: caption and icon.
const CPickerEntry kEntries[gen::kKindCount] = {
    {"购货单", 653},  {"出库成本计算表", 659}, {"出库成本计算表", 659}, {"出库成本计算表", 659},
    {"出库成本计算表", 659}, {"存货损溢单", 657}, {"销货单", 654}, {"应付账款结算单", 315},
    {"应收账款结算单", 643},
};
// The document type (Yw) of each kind's sources.
constexpr int kDocTypes[gen::kKindCount] = {0, 1, 2, 3, 4, 5, 1, 0, 1};

long long My(const SourceLine& l, const CInventoryVoucherRun&) { return l.my; }
long long Mys(const SourceLine& l, const CInventoryVoucherRun&) { return l.mys; }
long long Tax(const SourceLine& l, const CInventoryVoucherRun&) { return l.tax; }
// Taken from the two rounded amounts, so that my plus margin gives mys to the fen: 12000 less
// 10000 leaves 2000.
long long Margin(const SourceLine& l, const CInventoryVoucherRun&) { return l.mys - l.my; }
// Tax joins the amount only with option 2 at 0 and option 7 not 0: my 10000 and tax 1700 then give
// 11700, otherwise 10000.
long long Payable(const SourceLine& l, const CInventoryVoucherRun& r)
{
    return l.my + (r.Option(2) == 0 && r.Option(7) != 0 ? l.tax : 0);
}
// The same rule as Payable on the sales side, ruled by options 3 and 6.
long long Receivable(const SourceLine& l, const CInventoryVoucherRun& r)
{
    return l.mys + (r.Option(3) == 0 && r.Option(6) != 0 ? l.tax : 0);
}

bool Matches(const SourceLine& l, const CGenLinkRow& link, int type)
{
    // Every line is tried against many links: the separator is made once.
    static const std::string dash("-");
    // link[0] is the KNO that AddLines writes; the codes to match start at link[1]. Type 0 needs
    // both the KNo and the CNo to match, the listed types the KNo alone, and the rest (3, 6, 7, 9
    // and 10 in RunSteps) the FNo.
    switch (type) {
    case 0:
        return IsCodeInSubtree(l.kno, link[2], dash) && IsCodeInSubtree(l.cno, link[1], dash);
    case 1:
    case 2:
    case 4:
    case 5:
    case 8:
        return IsCodeInSubtree(l.kno, link[1], dash);
    default:
        return IsCodeInSubtree(l.fno, link[1], dash);
    }
}

// An amount of the linked data set in fen: empty is 0; false when it is not
// finite or beyond the bound of amounts.
bool ReadFen(const vo::db::ValueView& v, long long& fen)
{
    fen = 0;
    if (v.kind == vo::db::ValueView::Null)
        return true;
    const double value = vo::db::ValueToDouble(v);
    // The bound is checked on the double, before the conversion to an integer; on refusal fen
    // stays 0.
    if (!IsAmountInBounds(value))
        return false;
    fen = ToFen(value);
    return true;
}

// A code column as Trim() and a read of its text leave it: no blanks before
// it, no white space after it, NULL empty.
std::string TrimmedCode(const vo::db::ValueView& v)
{
    if (v.kind != vo::db::ValueView::Text)
        return v.kind == vo::db::ValueView::Null ? std::string() : vo::db::ValueToText(v);
    // Only blanks, or no text at all, give an empty code; "  0102 " gives "0102".
    const std::size_t from = v.text.find_first_not_of(' ');
    if (from == std::string_view::npos)
        return std::string();
    const std::size_t to = v.text.find_last_not_of(" \t\n\r\v\f");
    return std::string(v.text.substr(from, to + 1 - from));
}

} // namespace

int GetLastCostSheetMonth(Database& linked)
{
    // Max over no rows is NULL in SQL, so the rows are counted first and an empty table gives 0.
    if (QueryLong(&linked, "SELECT Count(*) FROM SysCsTab Where Cs=6") < 1)
        return 0;
    return static_cast<int>(QueryLong(&linked, "SELECT max(CsN) FROM SysCsTab Where Cs=6"));
}

// The generator, the linked database and the picker are only borrowed and have to outlive the run.
CInventoryVoucherRun::CInventoryVoucherRun(CVoucherGenerator& generator, Database& linked, IInventoryPicker& picker)
    : m_pGenerator(&generator), m_pLinked(&linked), m_pPicker(&picker)
{
}

// Read from the generator at each call. The pickers index kEntries with it unchecked, so they rely
// on the range check in Run.
int CInventoryVoucherRun::Kind() const
{
    return m_pGenerator->m_nKindInUse;
}

int CInventoryVoucherRun::Run()
{
    // The year must be set before Load, which already searches for the ledger file of that year.
    m_link.m_nYear = YearOfYearFile(*m_pGenerator->Ledger());
    m_link.Load(*m_pLinked);
    // Load has completed the settings once. If its search found no ledger file, this pass searches
    // again with the default name pattern.
    m_link.Complete(*m_pLinked);
    const int kind = Kind();
    if (kind < 0 || kind >= gen::kKindCount)
        return 0;
    // Set before any path starts: the pickers, the opening month and the source queries all filter
    // by it.
    m_nDocType = kDocTypes[kind];
    switch (kind) {
    case 0:
    case 5:
    case 6:
        return MakeFromDocuments();
    case 7:
    case 8:
        return MakeFromSettlements();
    default:
        return MakeFromCostSheet();
    }
}

int CInventoryVoucherRun::Refuse(const char* message)
{
    // Steps that succeeded before the failing one have already added lines; they go too, so that
    // no half voucher remains. The result 0 lets a caller show the message and leave in one
    // statement.
    m_lines.clear();
    vo::fw::ShowMessage(QString::fromUtf8(message), vo::fw::msg::Ok | vo::fw::msg::IconError);
    return 0;
}

bool CInventoryVoucherRun::RunSteps(const std::vector<SourceLine>& lines)
{
    // Once a step fails, the && in the lambda skips the steps after it.
    bool inBounds = true;
    const auto step = [&](const std::vector<SourceLine>& from, int direction, int linkType,
                          const std::string& summary, Amount amount, bool sameDirectionOnly = false) {
        inBounds = inBounds && AddLines(from, direction, linkType, summary, amount, sameDirectionOnly);
    };
    // Direction 1 and -1 are the two sides of the voucher. The order of the steps is the order of
    // the lines, and CompactLines keeps it for the lines that stay.
    switch (Kind()) {
    case 0:
        // With my 10000, tax 1700, option 2 at 0 and option 7 not 0, the steps give 10000 and 1700
        // on side 1 and 11700 on side -1.
        step(lines, 1, 0, "购进", My);
        if (Option(2) == 0)
            step(lines, 1, 4, "进项税", Tax);
        step(lines, -1, 6, "应付购货款", Payable);
        break;
    case 5:
        // Both steps read the same lines and the same link type; the last argument sends a line
        // with F 1 to the first step only and one with F -1 to the second only.
        step(lines, 1, 0, "处理存货损溢", My, true);
        step(lines, -1, 0, "处理存货损溢", My, true);
        break;
    case 6:
        step(lines, 1, 7, "应收销货款", Receivable);
        step(lines, -1, 1, "销售收入", Mys);
        if (Option(3) == 0)
            step(lines, -1, 5, "销项税", Tax);
        break;
    case 1:
        step(lines, 1, 2, "销售成本", My);
        step(lines, -1, 0, "销售成本", My);
        break;
    case 2:
        // One side takes mys, the other my and the margin: 12000 against 10000 and 2000.
        step(lines, 1, 9, "内部调拨转入", Mys);
        step(lines, -1, 0, "内部调拨转出", My);
        step(lines, -1, 10, "进销差价", Margin);
        break;
    case 3:
        step(lines, 1, 3, "领用存货成本", My);
        step(lines, -1, 0, "领用存货成本", My);
        break;
    case 4:
        step(lines, 1, 0, "移库存货成本", My, true);
        step(lines, -1, 0, "移库存货成本", My, true);
        break;
    case 7:
        step(lines, 1, 6, "付货款", My);
        step(lines, -1, 8, "付货款", My);
        break;
    case 8:
        step(lines, 1, 8, "收货款", My);
        step(lines, -1, 7, "收货款", My);
        break;
    default:
        break;
    }
    // Lines are merged only after every step has succeeded. Ending with no lines at all is not a
    // failure and still returns true.
    if (!inBounds || !CompactLines()) {
        Refuse(kSumOutOfBounds);
        return false;
    }
    return true;
}

int CInventoryVoucherRun::MakeFromDocuments()
{
    // A cancelled pick ends the run without a message, and m_lines is untouched.
    if (!PickDocuments())
        return 0;
    std::vector<SourceLine> lines;
    if (!LoadDocumentLines(lines))
        return Refuse(kAmountOutOfBounds);
    return RunSteps(lines) ? 1 : 0;
}

int CInventoryVoucherRun::MakeFromSettlements()
{
    if (!PickSettlements())
        return 0;
    std::vector<SourceLine> lines;
    if (!LoadSettlementLines(lines))
        return Refuse(kAmountOutOfBounds);
    return RunSteps(lines) ? 1 : 0;
}

int CInventoryVoucherRun::MakeFromCostSheet()
{
    if (!PickCostSheet())
        return 0;
    // m_sSources holds the two-digit month here, not document numbers. The reads below go by
    // position in this select list; tax is not selected and stays 0.
    auto rs = m_pLinked->Query("Select Trim(KNO),Trim(CNO),Trim(FNO),F,MY,MYS From P3 Where PTT=? And Yw=?",
                               std::vector<Value>{m_sSources, std::to_string(m_nDocType)});
    if (rs.IsEOF()) {
        vo::fw::ShowMessage(QStringLiteral("本月无此类存货单据!"), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return 0;
    }
    std::vector<SourceLine> lines;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        SourceLine l;
        l.kno = rs.GetText(0);
        l.cno = rs.GetText(1);
        l.fno = rs.GetText(2);
        l.f = static_cast<int>(rs.GetLong(3));
        if (!ReadFen(rs.View(4), l.my) || !ReadFen(rs.View(5), l.mys))
            return Refuse(kAmountOutOfBounds);
        lines.push_back(std::move(l));
    }
    return RunSteps(lines) ? 1 : 0;
}

void CInventoryVoucherRun::ReadState(int csn, std::vector<std::string>& state)
{
    CParamTable(m_pGenerator->Ledger()).ReadSubRows(kStateCs, csn, 0, state);
}

// The old rows are deleted first because the new state may have fewer of them; both changes are
// committed together.
void CInventoryVoucherRun::WriteState(int csn, const std::vector<std::string>& state)
{
    Database& ledger = *m_pGenerator->Ledger();
    vo::db::Transaction tx(ledger);
    const CParamTable params(&ledger);
    params.DeleteSubRows(kStateCs, csn, 0);
    params.InsertSubRows(kStateCs, csn, 0, state, &ledger);
    tx.Commit();
}

// Puts today's month and day into the ledger's year and looks that date up in the linked calendar:
// 5 March with year 2024 becomes 20240305. Results 0, 1 and 13 all open on "01".
std::string CInventoryVoucherRun::DefaultMonth()
{
    const QDate today = QDate::currentDate();
    const int month = m_nTodayMonth > 0 ? m_nTodayMonth : today.month();
    const int day = m_nTodayDay > 0 ? m_nTodayDay : today.day();
    const int year = YearOfYearFile(*m_pGenerator->Ledger());
    const int m = MonthOfDate(std::to_string(year * 10000 + month * 100 + day));
    return m >= 2 && m <= 12 ? Two(m) : "01";
}

std::string CInventoryVoucherRun::OpeningMonth(const std::string& table, const std::string& monthColumn)
{
    const std::string month = DefaultMonth();
    const std::string type = std::to_string(m_nDocType);
    if (QueryLong(m_pLinked, "Select Count(*) From " + table + " Where Yw=? And " + monthColumn + "=?",
                  {type, month}) > 0)
        return month;
    // Two-digit months sort as text the way they do as numbers, so Max gives the latest; the range
    // leaves out blank and other odd values. If the default "03" is empty and sources exist in
    // "01" and "11", this gives "11". Without any source the text is not two characters long and
    // the default month stays.
    const std::string latest =
        QueryText(m_pLinked,
                  "Select Max(" + monthColumn + ") From " + table + " Where Yw=? And " + monthColumn +
                      ">='01' And " + monthColumn + "<='12'",
                  {type});
    return latest.size() == 2 ? latest : month;
}

int CInventoryVoucherRun::PickDocuments()
{
    std::vector<std::string> state;
    ReadState(kDocumentState, state);
    // What is stored is written again only when the pick changed it.
    const std::vector<std::string> before = state;
    // Any other size means that no usable state is stored: the first value is kept if there is
    // one, and the month is chosen anew. As the copy was taken earlier, these defaults count as a
    // change and are stored after a successful pick.
    if (state.size() != 7) {
        const std::string first = state.empty() ? std::string() : state[0];
        state = {first, OpeningMonth("GdDir", "PTT"), "", "", "", "0", "0"};
    }
    std::string result;
    if (!m_pPicker->PickDocuments(m_nDocType, kEntries[Kind()], state, *m_pLinked, result))
        return 0;
    m_sSources = result;
    if (state != before)
        WriteState(kDocumentState, state);
    return 1;
}

int CInventoryVoucherRun::PickSettlements()
{
    std::vector<std::string> state;
    ReadState(kSettlementState, state);
    const std::vector<std::string> before = state;
    // Unlike for documents, nothing of a state of the wrong size is kept.
    if (state.size() != 5)
        state = {"", OpeningMonth("MoneySheetDir", "JTT"), "", "", "0"};
    std::string result;
    if (!m_pPicker->PickSettlements(m_nDocType, kEntries[Kind()], state, *m_pLinked, result))
        return 0;
    m_sSources = result;
    if (state != before)
        WriteState(kSettlementState, state);
    return 1;
}

int CInventoryVoucherRun::PickCostSheet()
{
    // Month 0, no cost sheet yet, still goes to the picker; a number above 12 ends the run without
    // a message.
    const int last = GetLastCostSheetMonth(*m_pLinked);
    if (last > 12)
        return 0;
    int month = 0;
    // The month is checked even after the picker accepts, since it becomes the key of the cost
    // sheet query.
    if (!m_pPicker->PickCostSheet(last, m_nDocType, kEntries[Kind()], *m_pLinked, month) || month < 1 ||
        month > 12)
        return 0;
    m_sSources = Two(month);
    return 1;
}

bool CInventoryVoucherRun::LoadDocumentLines(std::vector<SourceLine>& lines)
{
    std::vector<std::string> numbers;
    // The picked numbers are joined without a separator, six characters each: "000012000015" gives
    // "000012" and "000015". A shorter rest at the end is ignored.
    for (std::size_t i = 0; i + 6 <= m_sSources.size(); i += 6)
        numbers.push_back(m_sSources.substr(i, 6));
    // Only what the entry rules read, by position in this select list, all
    // columns of a row at once; the codes are trimmed here rather than by a
    // function of the engine, which copies each into a new text.
    bool inBounds = true;
    const auto fen = [&](const vo::db::ValueView& v) {
        long long value = 0;
        // One bad amount keeps the flag false to the end, while later amounts are still read.
        inBounds = ReadFen(v, value) && inBounds;
        return value;
    };
    // The seven columns named below are read from positions 1 to 7; position 0 is not used here.
    vo::db::ValueView row[8];
    LoadLinesOfDocuments(
        m_nDocType, numbers, "CNo,KNo,FNO,F,My,Mys,Tax",
        [&](const vo::db::Cursor& rs) {
            rs.Views(row);
            return SourceLine{TrimmedCode(row[1]), TrimmedCode(row[2]), TrimmedCode(row[3]),
                              row[4].kind == vo::db::ValueView::Null ? 0 : static_cast<int>(vo::db::ValueToLong(row[4])),
                              fen(row[5]), fen(row[6]), fen(row[7])};
        },
        lines, *m_pLinked);
    return inBounds;
}

bool CInventoryVoucherRun::LoadSettlementLines(std::vector<SourceLine>& lines)
{
    for (std::size_t i = 0; i + 6 <= m_sSources.size(); i += 6) {
        CSettleHeadRec head;
        CSettleLineArray sheet;
        LoadSettleSheet(m_nDocType, m_sSources.substr(i, 6), head, sheet, *m_pLinked);
        for (const CSettleLineRec& s : sheet) {
            if (!IsAmountInBounds(s.My))
                return false;
            // The empty CNo does no harm: settlement steps use link types 6, 7 and 8, and Matches
            // reads the CNo only for type 0.
            lines.push_back({"", s.KNo, s.FNo, s.F, ToFen(s.My), 0, 0});
        }
    }
    return true;
}

bool CInventoryVoucherRun::AddLines(const std::vector<SourceLine>& lines, int direction, int linkType,
                                    const std::string& summary, Amount amount, bool sameDirectionOnly)
{
    std::vector<CGenLinkRow> links;
    m_pGenerator->LoadLinks(0, linkType, links);
    // Runs parallel to links: sums[i] belongs to links[i].
    std::vector<long long> sums(links.size(), 0);
    for (const SourceLine& l : lines) {
        if (sameDirectionOnly && l.f != direction)
            continue;
        for (std::size_t i = 0; i < links.size(); ++i)
            if (Matches(l, links[i], linkType)) {
                if (!AddFenInBounds(sums[i], amount(l, *this)))
                    return false;
                // Stopping at the first match keeps an amount from being counted twice where links
                // overlap, so the order of the links decides. A line without a matching link adds
                // to no sum.
                break;
            }
    }
    // Reached only when every sum is within the bound, so a failed step adds nothing. A link
    // without amounts gets a zero line here, which CompactLines drops.
    for (std::size_t i = 0; i < links.size(); ++i) {
        CVoucherLine v;
        v.MRY = summary;
        v.KNO = links[i][0];
        v.F = direction;
        v.MY = FenToYuan(sums[i]);
        m_lines.push_back(std::move(v));
    }
    return true;
}

bool CInventoryVoucherRun::CompactLines()
{
    // Drops zero lines, then folds lines of equal KNO and direction into the first of them, which
    // keeps its place and summary: 100.00, 0 and 50.00 become 150.00. Sums run in whole fen, and
    // m_lines is replaced only at the end.
    CVoucherLineArray kept;
    std::vector<long long> fen;
    for (const CVoucherLine& l : m_lines)
        if (ToFen(l.MY) != 0) {
            kept.push_back(l);
            fen.push_back(ToFen(l.MY));
        }
    CVoucherLineArray merged;
    std::vector<long long> sums;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        bool folded = false;
        for (std::size_t j = 0; j < merged.size() && !folded; ++j)
            if (merged[j].KNO == kept[i].KNO && merged[j].F == kept[i].F) {
                if (!AddFenInBounds(sums[j], fen[i]))
                    return false;
                folded = true;
            }
        if (!folded) {
            merged.push_back(kept[i]);
            sums.push_back(fen[i]);
        }
    }
    for (std::size_t j = 0; j < merged.size(); ++j)
        merged[j].MY = FenToYuan(sums[j]);
    m_lines = std::move(merged);
    return true;
}

// Counts the calendar rows that are not later than the date, both as text: with rows for 20240101,
// 20240201 and 20240301, 20240305 gives 3. From 13 rows on, a date equal to a row still belongs to
// month 12, and a later one gives 13.
int CInventoryVoucherRun::MonthOfDate(const std::string& date)
{
    const long n = QueryLong(m_pLinked, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)<=?", {date});
    if (n < 13)
        return static_cast<int>(n);
    return QueryLong(m_pLinked, "Select Count(*) From SysCsTab Where CS=4 And Trim(CsVal)=?", {date}) == 1 ? 12 : 13;
}

int StartInventoryVoucherRun(Database& ledger, IInventoryPicker& picker, CGeneratedVoucher& out)
{
    CVoucherGenerator generator;
    generator.Load(ledger);
    std::unique_ptr<Database> linked;
    if (!generator.OpenCurrent(linked))
        return 0;
    // The kind is set before the run and stays set when the run gives 0; sources, lines and the
    // log entry follow only on success.
    out.kind = generator.m_nKindInUse;
    CInventoryVoucherRun run(generator, *linked, picker);
    if (!run.Run())
        return 0;
    out.sources = run.m_sSources;
    out.lines = run.m_lines;
    CLogEntry(zw::kModuleNumber, kLogGenerate, "");
    return 1;
}

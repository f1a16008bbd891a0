#include "subledger/books/ykrptdoc.h"

#include "foundation/caculatecalls.h"
#include "foundation/caculatechild.h"
#include "foundation/datehelp.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/bookwait.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/db/scanrow.h"
#include "platform/text/number.h"
#include "sheet/formstruct.h"
#include "subledger/books/ykheadtexts.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"

#include <algorithm>
#include <unordered_map>

namespace {

CYkRptDoc::OpenDialog& Dialog()
{
    static CYkRptDoc::OpenDialog dialog;
    return dialog;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool OnlyOf(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

// Column identities (code modulo 100).
constexpr int kUnitColumn = 21;
constexpr int kAccountColumn = 31;
constexpr int kProjectColumn = 40; // + p
constexpr int kNameColumn = 30;    // code 130
constexpr int kLevelColumn = 1;    // 1 + 10p + level

std::string TwoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string TodayMonth()
{
    return TodayText().substr(4, 2);
}

} // namespace

// ---------------------------------------------------------------------------
// Parameters

bool CYkRptParams::Read(const CStrArray& t, const std::string& todayMonth)
{
    *this = CYkRptParams();
    month = todayMonth;
    if (t.size() != 20)
        return false;
    month = t[0];
    account = t[1];
    project = {t[2], t[3]};
    unit = t[4];
    for (int i = 0; i < 3; ++i)
        elements[static_cast<std::size_t>(i)] = StrToInt(t[static_cast<std::size_t>(5 + i)]);
    types = {StrToInt(t[8]), StrToInt(t[9])};
    levels = {StrToInt(t[10]), StrToInt(t[11])};
    dropEmpty = {StrToInt(t[12]), StrToInt(t[13]), StrToInt(t[14]), StrToInt(t[15])};
    own = StrToInt(t[16]);
    reported = StrToInt(t[17]);
    amountUnit = StrToInt(t[18]);
    unreviewed = StrToInt(t[19]);
    return true;
}

CStrArray CYkRptParams::Write() const
{
    CStrArray t{month, account, project[0], project[1], unit};
    for (int e : elements)
        t.push_back(std::to_string(e));
    for (int v : {types[0], types[1], levels[0], levels[1], dropEmpty[0], dropEmpty[1], dropEmpty[2], dropEmpty[3],
                  own, reported, amountUnit, unreviewed})
        t.push_back(std::to_string(v));
    return t;
}

std::string CYkRptParams::Validate()
{
    const int m = StrToInt(month);
    if (month.empty() || m < 1 || m > 12)
        return "未选择报告期!";
    month = TwoDigits(m);
    if (amountUnit < 0 || amountUnit > 6)
        return "未选择金额单位!";
    if (!OnlyOf(account, "0123456789-") || !OnlyOf(project[0], "0123456789?*") ||
        !OnlyOf(project[1], "0123456789?*") || !OnlyOf(unit, "0123456789?*"))
        return "代码不合理！";
    if (std::all_of(elements.begin(), elements.end(), [](int e) { return e < 0; }))
        return "未选择行输出要素!";
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j)
            if (elements[i] >= 0 && elements[i] == elements[j])
                return "行输出要素重复使用!";
    for (int e : elements)
        if ((e == 0 || e == 1) && (levels[static_cast<std::size_t>(e)] < 0 || levels[static_cast<std::size_t>(e)] > 5))
            return "第" + std::to_string(e + 1) + "项目未选择输出级次!";
    if (!own && !reported)
        own = 1;
    // The elements in use come first, in their order.
    std::stable_partition(elements.begin(), elements.end(), [](int e) { return e >= 0; });
    return {};
}

// ---------------------------------------------------------------------------
// The document

CYkRptDoc::OpenDialog CYkRptDoc::SetOpenDialog(OpenDialog dialog)
{
    OpenDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

void CYkRptDoc::OnInit()
{
    m_nExtraCells = 3;
    CStrArray& texts = StateItems();
    if (!m_params.Read(texts, TodayMonth()))
        texts = m_params.Write();
}

void CYkRptDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "项目、单位明细表";
    layout.nOpen = 0;
    layout.nTopNum = 2;
}

void CYkRptDoc::DefaultColumns(CFormStruct& layout)
{
    // Stored figure columns (codes ending in 00) stay; the rest is rebuilt.
    std::vector<CFormulaItem> figures;
    for (const CFormulaItem& item : layout.m_formulas)
        if (item.nType % 100 == 0)
            figures.push_back(item);
    layout.m_formulas.clear();
    auto add = [&layout](int code, int width, const std::string& text, int less = 0, int more = 0) {
        CFormulaItem item;
        item.Set(100 + code, width * 100 + width, less, more, text);
        layout.m_formulas.push_back(item);
    };
    for (int e : m_params.elements) {
        if (e == 0 || e == 1) {
            add(kProjectColumn + e, 8, "第" + std::to_string(e + 1) + "项目/STRING/LEFT");
            for (int n = 1; n <= m_params.levels[static_cast<std::size_t>(e)] + 1; ++n)
                add(kLevelColumn + 10 * e + n - 1, 2,
                    "第" + std::to_string(e + 1) + "项目第" + std::to_string(n) + "级/STRING/MID");
        } else if (e == 2) {
            add(kUnitColumn, 3, "单\\位/STRING/MID");
        } else if (e == 3) {
            add(kAccountColumn, 5, "会计\\科目/STRING/LEFT");
        }
    }
    add(kNameColumn, 30, "名    称/STRING/LEFT");
    if (figures.empty() && m_pDatabase) {
        CVoDataArray accounts;
        CZwSubt(1).ListSubLedgerAccounts(m_pDatabase, accounts);
        for (const CVoData& row : accounts) {
            const std::string code = RightTrimmed(row.m_Texts.at(CZwSubt::kKno));
            std::string name = RightTrimmed(row.m_Texts.at(CZwSubt::kNa));
            std::replace(name.begin(), name.end(), '/', '\\');
            CFormulaItem item;
            item.Set(100, 15 * 100 + 15, 0, 2, name + "/NUMBER/RIGHT/1/0/y(" + code + ")");
            figures.push_back(item);
        }
    }
    layout.m_formulas.insert(layout.m_formulas.end(), figures.begin(), figures.end());
    CVoDoc::DefaultColumns(layout);
}

int CYkRptDoc::ColumnState(CFormStruct& layout, int column)
{
    return layout.m_formulas.at(static_cast<std::size_t>(column)).nType % 100 == kNameColumn ? 1 : 2;
}

void CYkRptDoc::DefaultHeadFoot(CFormStruct& layout)
{
    SetHeadFootFields(layout, {
                                  {0, 0, 1, "限制1", "系统生成"},
                                  {0, 1, 1, "限制2", "系统生成"},
                                  {0, 1, 70, "限制3", "系统生成"},
                                  {0, 1, 45, "报告期", "系统生成"},
                                  {0, 0, 90, "页码", "第 #pp 页"},
                                  {0, 0, 91, "套打页码", "#pp"},
                                  {1, 0, 0, "主管前导", "会计主管："},
                                  {1, 0, 10, "主管名", "系统生成"},
                                  {1, 0, 80, "制表员前导", "制表："},
                                  {1, 0, 88, "操作员(制表)", "系统生成"},
                              });
}

int CYkRptDoc::AskParams(int /*open*/)
{
    if (!Dialog() || !m_pDatabase)
        return 0;
    CYkRptParams params = m_params;
    if (!Dialog()(*m_pDatabase, params))
        return 0;
    m_params = params;
    StateItems() = m_params.Write();
    return 1;
}

void CYkRptDoc::BuildVisibleColumns(CFormStruct& layout)
{
    CVoDoc::BuildVisibleColumns(layout);
    // More than one level column: a block "科目" over them, each captioned by its level.
    static const char* const kMarks[] = {"⑴", "⑵", "⑶", "⑷", "⑸", "⑹", "①", "②", "③", "④", "⑤", "⑥"};
    std::vector<int> levels;
    for (int p = 0; p < 2; ++p)
        for (int n = 0; n < 6; ++n)
            levels.push_back(kLevelColumn + 10 * p + n);
    int first = -1;
    std::vector<int> found;
    const bool together = FindColumnGroup(layout, first, found, levels);
    if (!together || found.size() < 2 || layout.nTopNum < 2)
        return;
    const int last = first + static_cast<int>(found.size()) - 1;
    auto& blocks = layout.m_topWords;
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                [&](const CTopWordItem& b) { return b.nCol1 >= first + 1 && b.nCol2 <= last + 1; }),
                 blocks.end());
    blocks.push_back({first + 1, 1, last + 1, 1, "科目"});
    for (std::size_t k = 0; k < found.size(); ++k) {
        const int code = found[k];
        const int mark = code >= 11 ? 6 + code - 11 : code - 1;
        const int col = first + 1 + static_cast<int>(k);
        blocks.push_back({col, 2, col, layout.nTopNum, kMarks[mark]});
    }
}

// ---- rows -------------------------------------------------------------------------

void CYkRptDoc::LoadItems(int element, std::vector<Item>& items) const
{
    vo::db::Database& db = *m_pDatabase;
    if (element == 2) {
        CYkDwArray units;
        LoadYkDwList(units, db);
        for (const CYkDw& u : units)
            items.push_back({u.KNO, u.NA});
        // Lines without unit.
        const int length = std::max(GetYkCodeStructure().UnitCodeLength(), 1);
        auto rs = db.Query("Select Max(RTrim(NA)) From SYSTAB");
        items.push_back({std::string(static_cast<std::size_t>(length), '0'), rs.IsEOF() ? "" : rs.GetText(0)});
    } else if (element == 3) {
        CVoDataArray accounts;
        CZwSubt(1).LoadAt(m_pDatabase, accounts, 1, {"Where OP='a'", {}}, "Order by KNO");
        for (const CVoData& row : accounts)
            items.push_back({RightTrimmed(row.m_Texts.at(CZwSubt::kKno)), RightTrimmed(row.m_Texts.at(CZwSubt::kNa))});
    } else if (element == 0 || element == 1) {
        const CYkCodeStructure& cs = GetYkCodeStructure();
        const int type = m_params.types[static_cast<std::size_t>(element)];
        const int level = m_params.levels[static_cast<std::size_t>(element)];
        CYkKmArray subjects;
        CVoSql where;
        if (type >= 0) {
            where.Bind("Where KNO Like ?", std::to_string(type) + "*");
            where.Bind(" And Len(Rtrim(KNO))<=?", static_cast<long long>(cs.GetCodeLengthToLevel(type, level) + 1));
        } else {
            where += "Where Len(Rtrim(KNO))>1";
        }
        CYkKm().LoadPrgArray(db, subjects, 0, where);
        for (const CYkKm& km : subjects)
            if (type >= 0 || (cs.GetCodeLevel(km.KNO) >= 0 && cs.GetCodeLevel(km.KNO) <= level))
                items.push_back({km.KNO, km.NA});
    }
}

void CYkRptDoc::Aggregate()
{
    AggregatePmFigures(*m_pDatabase, m_params, m_data);
}

namespace {

std::string_view RightTrimmedView(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r' || text[n - 1] == '\n'))
        --n;
    return text.substr(0, n);
}

} // namespace

namespace {

// The lines the parameters choose, in the order of the index that leads
// with the account and the kind of line and holds every column read: the
// engine walks it without sorting and without the table, and the lines of a
// group of account, projects and unit come one after the other. The
// conditions on digits compare bytes as the JET collation orders them (it is
// not called on every line), and neither is taken for a fixed start of that
// index (which would sort the rest); whether a line has a voucher number and
// falls in the report month is decided by the reader. The columns, in this
// order: KNO, KNO0, KNO1, DW, bz, F, CER, TT, MY, NU (a reader may put NULL
// for one it does not look at).
constexpr const char* kPmLineColumns = "KNO,KNO0,KNO1,DW,bz,F,CER,TT,MY,NU";

CVoSql PmLinesSql(const CYkRptParams& p, const std::string& columns = kPmLineColumns)
{
    CVoSql sql;
    sql.text = "SELECT " + columns + " FROM PM WHERE " + vo::db::JetAtMostDigits("TT", 1);
    sql.params = {p.month, p.month + "!"};
    if (!(p.own && p.reported))
        sql += " AND " + vo::db::JetEqualsDigits("JC", p.reported && !p.own ? "1" : "0");
    if (!p.unreviewed)
        sql += " AND " + vo::db::JetEqualsDigits("MK", "4");
    auto like = [&sql](const std::string& column, const std::string& pattern) {
        sql.Bind(" AND jet_like(rtrim(" + column + "),?)", pattern);
    };
    for (int d = 0; d < 2; ++d) {
        const int type = p.types[static_cast<std::size_t>(d)];
        if (type < 0)
            continue;
        const std::string column = "KNO" + std::to_string(d);
        const bool element = std::find(p.elements.begin(), p.elements.end(), d) != p.elements.end();
        if (element && type <= 9)
            sql += " AND " + column + ">='" + std::to_string(type) + "' COLLATE BINARY AND " + column + "<'" +
                   std::to_string(type + 1) + "' COLLATE BINARY";
        else if (element)
            like(column, std::to_string(type) + "*");
        if (!p.project[static_cast<std::size_t>(d)].empty())
            like(column, std::to_string(type) + p.project[static_cast<std::size_t>(d)] + "*");
    }
    if (!p.unit.empty())
        like("DW", p.unit + "*");
    if (!p.account.empty()) {
        sql.Bind(" AND (jet_like(rtrim(KNO),?)", CVoData::LikeLiteral(p.account));
        sql.Bind(" OR jet_like(rtrim(KNO),?))", CVoData::LikeLiteral(p.account) + "-*");
    }
    sql += " ORDER BY KNO,JC,MK,KNO0,KNO1,DW";
    return sql;
}

// A line's figures, as the aggregate sums them: balance, debit and credit
// of the month, debit and credit of the year, of the amount (whole fen) and
// of the quantity (1/10000); the last four of a voucher line only.
// The row is the line's views or a scan's row (each value read once).
template <class Row>
void LineFigures(const Row& row, const std::string& month, CYkAggregate::Figures& f, bool quantities = true)
{
    const vo::db::ValueView sideValue = row[5], cer = row[6], tt = row[7];
    const long long side = vo::db::WholeNumber(sideValue);
    // An amount or a quantity as stored (a double) without a conversion call.
    auto number = [](const vo::db::ValueView& v) {
        return v.kind == vo::db::ValueView::Real ? v.real : vo::db::ValueToDouble(v);
    };
    const bool voucher = cer.kind == vo::db::ValueView::Text
                             ? cer.text.find_first_not_of(' ') != std::string_view::npos
                             : cer.kind != vo::db::ValueView::Null;
    // The business month is two digits: the collation is asked only of another text.
    const bool inMonth =
        tt.kind == vo::db::ValueView::Text &&
        (tt.text == month || (!IsAllDigits(tt.text) && vo::db::JetCompare(tt.text, month) == 0));
    const long long sums[2] = {vo::text::ToUnits(number(row[8]), 2),
                               quantities ? vo::text::ToUnits(number(row[9]), zw::kQuantityDecimals) : 0};
    for (std::size_t q = 0; q < (quantities ? 2 : 1); ++q) {
        const std::size_t base = 5 * q;
        AddOrThrow(f[base], sums[q], side);
        if (!voucher)
            continue;
        const std::size_t credit = side < 0 ? 1 : 0;
        if (inMonth)
            AddOrThrow(f[base + 1 + credit], sums[q]);
        AddOrThrow(f[base + 3 + credit], sums[q]);
    }
}

} // namespace

int AggregatePmFigures(vo::db::Database& db, const CYkRptParams& p, CYkAggregate& data)
{
    data = CYkAggregate();
    const CVoSql sql = PmLinesSql(p);
    const bool unitElement = std::find(p.elements.begin(), p.elements.end(), 2) != p.elements.end();
    const std::string zeroUnit(static_cast<std::size_t>(std::max(GetYkCodeStructure().UnitCodeLength(), 1)), '0');

    // The group of account, projects and unit being read, split by bz (a
    // handful of marks), and handed over when the next group begins.
    std::array<std::string, 4> group;
    std::vector<std::pair<std::string, CYkAggregate::Figures>> byMark;
    auto flush = [&] {
        std::sort(byMark.begin(), byMark.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [mark, figures] : byMark)
            data.Add({group[0], group[1], group[2], unitElement && group[3].empty() ? zeroUnit : group[3], mark},
                     figures);
        byMark.clear();
    };
    vo::db::ValueView row[10];
    for (auto rs = db.StreamSqlite(sql.text, sql.params); rs.Next();) {
        rs.Views(row);
        std::array<std::string_view, 4> codes;
        for (std::size_t i = 0; i < 4; ++i)
            codes[i] = RightTrimmedView(row[i].text);
        if (byMark.empty() || codes[0] != group[0] || codes[1] != group[1] || codes[2] != group[2] ||
            codes[3] != group[3]) {
            if (!byMark.empty())
                flush();
            for (std::size_t i = 0; i < 4; ++i)
                group[i].assign(codes[i]);
        }
        const std::string_view mark = RightTrimmedView(row[4].text);
        auto at = std::find_if(byMark.begin(), byMark.end(), [&](const auto& m) { return m.first == mark; });
        if (at == byMark.end()) {
            byMark.emplace_back(std::string(mark), CYkAggregate::Figures{});
            at = byMark.end() - 1;
        }
        LineFigures(row, p.month, at->second);
    }
    if (!byMark.empty())
        flush();
    return static_cast<int>(data.Size());
}

bool SumPmLinesIntoLeaves(vo::db::Database& db, const CYkRptParams& p,
                          const std::vector<std::vector<std::string>>& items,
                          const std::vector<std::pair<std::string, CYkFetchCall>>& calls, CYkLeafSums& out)
{
    using Key = CYkAggregate::Key;
    const std::size_t depths = std::min<std::size_t>(items.size(), 3);
    if (depths == 0)
        return false;
    // Per row element, its items by code; an empty or repeated code is
    // left to the aggregate.
    std::array<Key, 3> keys{};
    std::array<std::unordered_map<std::string, int>, 3> itemAt;
    for (std::size_t k = 0; k < depths; ++k) {
        keys[k] = KeyOfElement(p.elements[k]);
        for (std::size_t i = 0; i < items[k].size(); ++i)
            if (items[k][i].empty() || !itemAt[k].emplace(items[k][i], static_cast<int>(i)).second)
                return false;
    }
    // The deepest item a code lies under: a project under the items its
    // code starts with, a unit or account under its own.
    auto deepest = [&](std::size_t k, std::string_view code) {
        const bool project = keys[k] == CYkAggregate::kProject0 || keys[k] == CYkAggregate::kProject1;
        for (std::size_t n = code.size(); n > 0; --n) {
            auto it = itemAt[k].find(std::string(code.substr(0, n)));
            if (it != itemAt[k].end())
                return it->second;
            if (!project)
                break;
        }
        return -1;
    };

    const std::size_t nCalls = calls.size();
    // A call's figure is linear in a group's figures: its weights, read off
    // the call itself, give each line's share.
    std::vector<CYkAggregate::Figures> weights(nCalls);
    for (std::size_t c = 0; c < nCalls; ++c)
        for (std::size_t i = 0; i < weights[c].size(); ++i) {
            CYkAggregate::Figures unit{};
            unit[i] = 1;
            weights[c][i] = calls[c].second.Value(unit);
        }
    // The figures a call weighs (a weight of 0 adds nothing): most calls
    // take one or two of the ten.
    std::vector<std::vector<std::pair<std::size_t, long long>>> terms(nCalls);
    for (std::size_t c = 0; c < nCalls; ++c)
        for (std::size_t i = 0; i < weights[c].size(); ++i)
            if (weights[c][i] != 0)
                terms[c].emplace_back(i, weights[c][i]);
    std::vector<std::vector<Key>> narrows(nCalls);
    for (std::size_t c = 0; c < nCalls; ++c)
        for (std::size_t key = 0; key < CYkAggregate::kKeys; ++key)
            if (calls[c].second.Narrows(static_cast<Key>(key)))
                narrows[c].push_back(static_cast<Key>(key));
    std::array<CYkCodeNumbers, CYkAggregate::kKeys> numbers;
    std::array<std::vector<int>, 3> under;                                  // per element: per code number
    std::array<std::vector<std::vector<char>>, CYkAggregate::kKeys> takes; // per key: per call, per code number
    for (auto& t : takes)
        t.resize(nCalls);

    // The leaves in a table of every run of items when there are not too
    // many, else by hash.
    std::array<std::uint64_t, 3> dims{1, 1, 1};
    for (std::size_t k = 0; k < depths; ++k)
        dims[k] = items[k].size() + 1;
    const std::uint64_t runs = dims[0] * dims[1] * dims[2];
    auto runOf = [&](const std::array<int, 3>& at) {
        return (static_cast<std::uint64_t>(at[0] + 1) * dims[1] + static_cast<std::uint64_t>(at[1] + 1)) * dims[2] +
               static_cast<std::uint64_t>(at[2] + 1);
    };
    // Where there are not too many runs, each has its sums at its place in
    // one table: the lines of a project come in their units' order, so their
    // sums lie together. Else a leaf is numbered when first met.
    const bool dense = runs * std::max<std::size_t>(nCalls, 1) <= (std::uint64_t(1) << 22);
    std::vector<long long> runSums(dense ? static_cast<std::size_t>(runs) * nCalls : 0, 0);
    std::vector<char> met(dense ? static_cast<std::size_t>(runs) : 0, 0);
    std::unordered_map<std::uint64_t, int> leafOfRun;
    auto sumsOf = [&](const std::array<int, 3>& at) {
        const std::uint64_t run = runOf(at);
        if (dense) {
            met[run] = 1;
            return runSums.data() + run * nCalls;
        }
        int& leaf = leafOfRun.try_emplace(run, -1).first->second;
        if (leaf < 0) {
            leaf = static_cast<int>(out.leaves.size());
            out.leaves.push_back(at);
            out.sums.resize(out.sums.size() + nCalls, 0);
        }
        return out.sums.data() + static_cast<std::size_t>(leaf) * nCalls;
    };

    out = CYkLeafSums();
    for (const auto& [call, fetch] : calls) {
        out.calls.push_back(call);
        out.bases.push_back(fetch.base);
    }
    const bool unitElement = std::find(p.elements.begin(), p.elements.end(), 2) != p.elements.end();
    const std::string zeroUnit(static_cast<std::size_t>(std::max(GetYkCodeStructure().UnitCodeLength(), 1)), '0');
    // Only the keys the leaves or the calls look at are read and numbered;
    // quantities only when a call sums them.
    std::array<bool, CYkAggregate::kKeys> read{};
    for (std::size_t k = 0; k < depths; ++k)
        read[keys[k]] = true;
    bool quantities = false;
    for (std::size_t c = 0; c < nCalls; ++c) {
        for (Key key : narrows[c])
            read[key] = true;
        quantities = quantities || calls[c].second.base != 0;
    }
    static const char* const kKeyColumns[] = {"KNO,", "KNO0,", "KNO1,", "DW,", "bz,"};
    std::string columns;
    for (std::size_t key = 0; key < CYkAggregate::kKeys; ++key)
        columns += read[key] ? kKeyColumns[key] : "NULL,";
    columns += quantities ? "F,CER,TT,MY,NU" : "F,CER,TT,MY,NULL";
    const CVoSql sql = PmLinesSql(p, columns);
    std::array<std::uint32_t, CYkAggregate::kKeys> codes{};
    long long* sums = nullptr;
    bool first = true;
    // The calls a line counts for change only with the codes of the keys
    // that narrow them: the list is made again when one of those changes.
    std::array<bool, CYkAggregate::kKeys> narrowing{};
    for (std::size_t c = 0; c < nCalls; ++c)
        for (Key key : narrows[c])
            narrowing[key] = true;
    std::vector<std::size_t> taken;
    // The row is the line's views or a scan's row (each value read once).
    const auto line = [&](const auto& row) {
        bool moved = first, narrowed = first;
        for (std::size_t key = 0; key < CYkAggregate::kKeys; ++key) {
            if (!read[key])
                continue;
            std::string_view code = RightTrimmedView(row[key].text);
            if (key == CYkAggregate::kUnit && unitElement && code.empty())
                code = zeroUnit;
            bool added = false;
            const std::uint32_t number = numbers[key].Of(code, added);
            if (added) {
                for (std::size_t k = 0; k < depths; ++k)
                    if (keys[k] == key)
                        under[k].push_back(deepest(k, code));
                const std::string text(code);
                for (std::size_t c = 0; c < nCalls; ++c)
                    if (calls[c].second.Narrows(static_cast<Key>(key)))
                        takes[key][c].push_back(calls[c].second.TakesCode(static_cast<Key>(key), text) ? 1 : 0);
            }
            if (number != codes[key]) {
                moved = true;
                narrowed = narrowed || narrowing[key];
            }
            codes[key] = number;
        }
        first = false;
        if (narrowed) {
            taken.clear();
            for (std::size_t c = 0; c < nCalls; ++c) {
                bool take = true;
                for (Key key : narrows[c])
                    take = take && takes[key][c][codes[key]];
                if (take)
                    taken.push_back(c);
            }
        }
        if (moved) {
            std::array<int, 3> at{-1, -1, -1};
            for (std::size_t k = 0; k < depths; ++k)
                at[k] = under[k][codes[keys[k]]];
            // A line under no item of the first element counts nowhere.
            sums = at[0] < 0 ? nullptr : sumsOf(at);
        }
        if (!sums)
            return;
        CYkAggregate::Figures figures{};
        LineFigures(row, p.month, figures, quantities);
        for (std::size_t c : taken) {
            long long value = 0;
            for (const auto& [i, weight] : terms[c])
                AddOrThrow(value, figures[i], weight);
            AddOrThrow(sums[c], value);
        }
    };
    if (dense) {
        // The sums lie at their runs' places whatever the order of the
        // lines: a scan.
        db.ScanSqlite(sql.text, sql.params, line);
    } else {
        // The leaves are numbered as they are met, in the order of the index.
        vo::db::ValueView row[10];
        for (auto rs = db.StreamSqlite(sql.text, sql.params); rs.Next();) {
            rs.Views(row);
            line(row);
        }
    }
    if (dense) {
        for (std::uint64_t run = 0; run < runs; ++run) {
            if (!met[run])
                continue;
            std::array<int, 3> at{};
            std::uint64_t rest = run;
            for (std::size_t k = 3; k-- > 0;) {
                at[k] = static_cast<int>(rest % dims[k]) - 1;
                rest /= dims[k];
            }
            out.leaves.push_back(at);
            out.sums.insert(out.sums.end(), runSums.begin() + static_cast<std::ptrdiff_t>(run * nCalls),
                            runSums.begin() + static_cast<std::ptrdiff_t>((run + 1) * nCalls));
        }
    }
    return true;
}

int CYkRptDoc::CodeLevel(int element, const std::string& code) const
{
    return element == 0 || element == 1 ? std::max(GetYkCodeStructure().GetCodeLevel(code), 0) : 0;
}

void CYkRptDoc::PutCodeCells(CStrArray& row, int element, const std::string& code) const
{
    auto set = [&](int identity, const std::string& text) {
        const int col = FindDataColumn(identity);
        if (col >= 0)
            row.SetAt(col, text);
    };
    if (element == 2) {
        set(kUnitColumn, code);
    } else if (element == 3) {
        set(kAccountColumn, code);
    } else if (element == 0 || element == 1) {
        const CYkCodeStructure& cs = GetYkCodeStructure();
        const int level = CodeLevel(element, code);
        set(kProjectColumn + element, std::string(static_cast<std::size_t>(level), ' ') + code.substr(1));
        const int type = code[0] - '0';
        const int from = 1 + (level > 0 ? cs.GetCodeLengthToLevel(type, level - 1) : 0);
        set(kLevelColumn + 10 * element + level, code.substr(static_cast<std::size_t>(from)));
    }
}

int CYkRptDoc::DeepestElement(int row) const
{
    const CStrArray& cells = m_rows.at(static_cast<std::size_t>(row));
    for (int k = 2; k >= 0; --k)
        if (!cells.GetAt(m_nDataCols + k).empty())
            return k;
    return -1;
}

std::array<std::string, 3> CYkRptDoc::RowCodes(int row) const
{
    std::array<std::string, 3> codes;
    const CStrArray& cells = m_rows.at(static_cast<std::size_t>(row));
    for (int k = 0; k < 3; ++k)
        codes[static_cast<std::size_t>(k)] = cells.GetAt(m_nDataCols + k);
    return codes;
}

bool CYkRptDoc::HeadsFollowingRow(int row) const
{
    if (row + 1 >= GetRowCount())
        return false;
    const std::array<std::string, 3> mine = RowCodes(row), next = RowCodes(row + 1);
    const int depth = DeepestElement(row);
    if (depth < 0)
        return false;
    for (int k = 0; k <= depth; ++k)
        if (!StartsWith(next[static_cast<std::size_t>(k)], mine[static_cast<std::size_t>(k)]))
            return false;
    return next != mine;
}

void CYkRptDoc::EvaluateFigures(CYkRowGroups& groups)
{
    m_settings.elements = m_params.elements;
    m_settings.amountUnit = m_params.amountUnit;
    CYkCaculate calc(&m_data, &m_settings);
    const int decimals = CYkCaculate::UnitDecimals(m_params.amountUnit);
    // The codes of every row, read once for all columns that need the
    // evaluator (a column of one summed call does not).
    std::vector<std::array<std::string, 3>> rowCodes;
    for (int d = 0; d < m_nDataCols; ++d) {
        const int column = LayoutColumn(d);
        const std::string& formula = m_formulaTexts.GetAt(column);
        if (formula.empty() || !CFormStruct::IsNumberType(m_types.GetAt(column)))
            continue;
        // The amount unit decides the decimals, whatever the layout says.
        m_minDecimals.at(static_cast<std::size_t>(column)) = decimals;
        m_maxDecimals.at(static_cast<std::size_t>(column)) = decimals;
        // A formula that is one fetch call the rows were summed for: each
        // row's figure as the call gives it, without the evaluator.
        std::vector<CCalcCall> calls;
        bool sole = false;
        ListOwnCalls(formula, calls, sole);
        std::size_t base = 0;
        const std::vector<long long>* sums =
            sole ? groups.CachedSums(YkCallKey(calls.front().name, calls.front().args), base) : nullptr;
        if (sums) {
            for (int r = 0; r < GetRowCount(); ++r) {
                const long long sum = (*sums)[static_cast<std::size_t>(r)];
                if (base == 0)
                    AmountFenOrThrow(sum);
                std::string text = calc.FetchResultText(sum, base);
                // The call's text holds the figure to its decimals: read
                // back it gives itself while the sum is exact in a double.
                if (sum >= (1LL << 50) || sum <= -(1LL << 50))
                    text = PlainNumber(CCaculate::ReadNumber(text), decimals, decimals);
                m_rows[static_cast<std::size_t>(r)].SetAt(d, std::move(text));
            }
            groups.ForgetSums();
            continue;
        }
        if (rowCodes.empty()) {
            rowCodes.resize(static_cast<std::size_t>(GetRowCount()));
            for (int r = 0; r < GetRowCount(); ++r)
                rowCodes[static_cast<std::size_t>(r)] = RowCodes(r);
        }
        for (int r = 0; r < GetRowCount(); ++r) {
            calc.SetRowCodes(rowCodes[static_cast<std::size_t>(r)]);
            calc.SetRowGroups(&groups, r);
            std::string result;
            int type = 0;
            calc.SetError(0);
            const bool ok = calc.Evaluate(formula, result, type);
            // A fetch whose sum is no amount refuses the table with its sentence.
            if (!ok && calc.m_nError == kCalcSumOutOfBounds)
                throw CSumOverflow();
            m_rows[static_cast<std::size_t>(r)].SetAt(
                d, ok ? PlainNumber(CCaculate::ReadNumber(result), decimals, decimals) : std::string());
        }
        groups.ForgetSums();
    }
}

void CYkRptDoc::RemoveEmptyRows()
{
    std::vector<int> figures;
    for (int d = 0; d < m_nDataCols; ++d)
        if (!m_formulaTexts.GetAt(LayoutColumn(d)).empty())
            figures.push_back(d);
    for (int r = GetRowCount() - 1; r >= 0; --r) {
        const CStrArray& cells = m_rows[static_cast<std::size_t>(r)];
        const bool empty = std::all_of(figures.begin(), figures.end(), [&](int d) { return cells.GetAt(d).empty(); });
        const int depth = DeepestElement(r);
        if (!empty || depth < 0 || HeadsFollowingRow(r))
            continue;
        const int element = m_params.elements[static_cast<std::size_t>(depth)];
        const int drop = element == 3 ? m_params.dropEmpty[3] : m_params.dropEmpty[static_cast<std::size_t>(element)];
        if (!drop)
            continue;
        m_rows.erase(m_rows.begin() + r);
        m_rowStates.erase(m_rowStates.begin() + r);
    }
}

void CYkRptDoc::LoadRows()
{
    if (!m_pDatabase)
        return;
    CBookWait wait;
    vo::db::Database& db = *m_pDatabase;
    m_rows.clear();
    m_rowStates.clear();

    // Head texts.
    std::string projects, unitText;
    for (int d = 0; d < 2; ++d) {
        const int type = m_params.types[static_cast<std::size_t>(d)];
        const std::string& code = m_params.project[static_cast<std::size_t>(d)];
        if (type < 0 || code.empty())
            continue;
        CYkKm km(std::to_string(type) + code, {});
        km.SelectPrg(db, 0);
        projects += (projects.empty() ? "科目：" : "×") + ("(" + code + ")" + km.NA);
    }
    if (!m_params.unit.empty()) {
        CYkDw unit;
        unit.LoadByCode(m_params.unit, db);
        unitText = "单位：(" + m_params.unit + ")" + unit.NA;
    }
    std::string account;
    if (!m_params.account.empty()) {
        CZwSubt row(1);
        row.Kno() = m_params.account;
        row.Select(m_pDatabase, 0, 0);
        account = "账户：(" + m_params.account + ")" + RightTrimmed(row.Na());
    }
    ArrangeHeadTexts(m_sHead, account, projects, unitText);

    std::vector<std::vector<Item>> items(3);
    int depthCount = 0;
    for (int k = 0; k < 3; ++k) {
        const int e = m_params.elements[static_cast<std::size_t>(k)];
        if (e < 0)
            break;
        LoadItems(e, items[static_cast<std::size_t>(k)]);
        depthCount = k + 1;
    }
    std::vector<std::vector<std::string>> itemCodes(static_cast<std::size_t>(depthCount));
    for (std::size_t k = 0; k < itemCodes.size(); ++k)
        for (const Item& item : items[k])
            itemCodes[k].push_back(item.code);

    // The figures straight from the lines where every fetch call of the
    // formulas is known beforehand: no group of account, projects, unit and
    // bz is kept. Else, or should a formula ask another call after all,
    // from the aggregate of every group.
    m_data = CYkAggregate();
    bool done = false;
    std::vector<std::pair<std::string, CYkFetchCall>> calls;
    CYkLeafSums leaves;
    GatherCalls(calls);
    if (SumPmLinesIntoLeaves(db, m_params, itemCodes, calls, leaves)) {
        CYkRowGroups groups(m_params.elements, itemCodes, std::move(leaves));
        BuildRows(items, depthCount, groups);
        done = !groups.Missed();
    }
    if (!done) {
        Aggregate();
        CYkRowGroups groups(m_data, m_params.elements, itemCodes);
        BuildRows(items, depthCount, groups);
    }
    RemoveEmptyRows();
}

void CYkRptDoc::GatherCalls(std::vector<std::pair<std::string, CYkFetchCall>>& calls)
{
    calls.clear();
    CYkCaculate reader(&m_data, &m_settings);
    for (int d = 0; d < m_nDataCols; ++d) {
        const int column = LayoutColumn(d);
        const std::string& formula = m_formulaTexts.GetAt(column);
        if (formula.empty() || !CFormStruct::IsNumberType(m_types.GetAt(column)))
            continue;
        std::vector<CCalcCall> made;
        bool sole = false;
        ListOwnCalls(formula, made, sole);
        for (const CCalcCall& call : made) {
            CYkFetchCall fetch;
            reader.SetError(0);
            if (reader.ReadFetchCall(call.name, call.args, fetch) != CYkCaculate::FetchRead::Fetch)
                continue; // answered without sums, or refused
            const std::string key = YkCallKey(call.name, call.args);
            if (std::none_of(calls.begin(), calls.end(), [&](const auto& c) { return c.first == key; }))
                calls.emplace_back(key, std::move(fetch));
        }
    }
}

void CYkRptDoc::BuildRows(const std::vector<std::vector<Item>>& items, int depthCount, CYkRowGroups& groups)
{
    m_rows.clear();
    m_rowStates.clear();
    // Rows depth first.
    const int name = FindDataColumn(kNameColumn);
    std::array<std::string, 3> codes;
    std::array<int, 3> at{-1, -1, -1};
    std::vector<std::array<int, 3>> rowItems;
    std::function<void(int)> expand = [&](int d) {
        if (d >= depthCount)
            return;
        const int element = m_params.elements[static_cast<std::size_t>(d)];
        const int drop = element == 3 ? m_params.dropEmpty[3] : m_params.dropEmpty[static_cast<std::size_t>(element)];
        const std::vector<Item>& list = items[static_cast<std::size_t>(d)];
        for (std::size_t i = 0; i < list.size(); ++i) {
            codes[static_cast<std::size_t>(d)] = list[i].code;
            at[static_cast<std::size_t>(d)] = static_cast<int>(i);
            if (drop && !groups.AnyGroup(at, d))
                continue;
            int levels = d;
            for (int k = 0; k <= d; ++k)
                levels += CodeLevel(m_params.elements[static_cast<std::size_t>(k)], codes[static_cast<std::size_t>(k)]);
            CStrArray row;
            std::string state;
            MakeEmptyRow(row, state);
            if (name >= 0)
                row.SetAt(name, std::string(static_cast<std::size_t>(2 * levels), ' ') + list[i].name);
            PutCodeCells(row, element, list[i].code);
            for (int k = 0; k < 3; ++k)
                row.SetAt(m_nDataCols + k, k <= d ? codes[static_cast<std::size_t>(k)] : std::string());
            m_rows.push_back(std::move(row));
            m_rowStates.push_back(std::move(state));
            rowItems.push_back(at);
            const bool childFollows = (element == 0 || element == 1) && i + 1 < list.size() &&
                                      StartsWith(list[i + 1].code, list[i].code);
            if (!childFollows)
                expand(d + 1);
        }
        for (int k = d; k < 3; ++k) {
            codes[static_cast<std::size_t>(k)].clear();
            at[static_cast<std::size_t>(k)] = -1;
        }
    };
    expand(0);
    // The figures first: a row without them is empty.
    groups.SetRows(rowItems);
    EvaluateFigures(groups);
}

bool CYkRptDoc::GetRptFieldText(const std::string& field, std::string& text) const
{
    if (field == "报告期") {
        text = std::to_string(m_pDatabase ? YearOfYearFile(*m_pDatabase) : 0) + "年 " + m_params.month + "月";
        return true;
    }
    return HeadLimitText(m_sHead, field, text);
}

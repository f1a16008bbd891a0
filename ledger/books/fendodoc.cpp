/*
 * Presents the result of a book search as a sheet document. AskParams runs the installed dialog on
 * a CBookSearch and keeps the caption and statement it yields; LoadRows runs that statement and
 * writes the found rows into the columns shown. The date, and the account name when its column is
 * not shown, go to hidden cells behind the data columns, where VoucherKeyOf and CodeCellText read
 * them. The remaining methods supply the default title, columns, heads and head and foot texts.
 */
#include "ledger/books/fendodoc.h"

#include "admin/calendar.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/bookrows.h"
#include "ledger/books/booksearch.h"
#include "ledger/books/booksums.h"
#include "ledger/books/bookwait.h"

#include <cstdio>

namespace {

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// One dialog serves all documents. It is empty until SetSearchDialog installs one, and AskParams
// returns 0 until then.
CFendoDoc::SearchDialog& Dialog()
{
    static CFendoDoc::SearchDialog dialog;
    return dialog;
}

} // namespace

CFendoDoc::SearchDialog CFendoDoc::SetSearchDialog(SearchDialog dialog)
{
    SearchDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

std::string CFendoDoc::CodeCellText(int row) const
{
    const int code = FindDataColumn(ColCode);
    if (row < 0 || row >= GetRowCount() || code < 0)
        return std::string();
    const CStrArray& cells = m_rows[Index(row)];
    const std::string& own = cells.GetAt(code);
    // With a name column the cell keeps its code. Without one the code column stands for the
    // account and shows the hidden name; the total row has no name, so its caption in the code
    // cell remains.
    if (FindDataColumn(ColName) >= 0)
        return own;
    const std::size_t name = Index(m_nDataCols) + HiddenName;
    return name < cells.size() && !cells[name].empty() ? cells[name] : own;
}

std::string CFendoDoc::VoucherKeyOf(int row) const
{
    const int voucher = FindDataColumn(ColVoucher);
    if (!IsGeneralLedger() || !m_pDatabase || voucher < 0 || row < 0 || row >= GetRowCount())
        return std::string();
    const CStrArray& cells = m_rows[Index(row)];
    // The total row carries no voucher number and so gets no key.
    const std::string number = cells.GetAt(voucher);
    const std::size_t date = Index(m_nDataCols) + HiddenDate;
    if (number.empty() || date >= cells.size())
        return std::string();
    // Voucher 12 dated in business month 3 gives "03_12". The month comes from GetPeriodOfDate,
    // not from the digits of the date.
    char month[16];
    std::snprintf(month, sizeof month, "%02d_", GetPeriodOfDate(cells[date], *m_pDatabase));
    return month + number;
}

void CFendoDoc::OnInit()
{
    // Asks for the hidden cells that LoadRows fills behind the data columns.
    m_nExtraCells = HiddenCount;
    CStrArray& params = StateItems();
    if (m_pDatabase) {
        // A list of any other length is replaced whole by the defaults, since the parameters are
        // read by index. The year is then overwritten in either case, so a remembered year does
        // not outlive a change of database.
        if (params.size() != CBookSearch::ParamCount)
            params = CBookSearch::DefaultParams(*m_pDatabase);
        params[CBookSearch::YearParam] = std::to_string(YearOfYearFile(*m_pDatabase));
        m_sYear = params[CBookSearch::YearParam];
    }
    // An empty statement makes LoadRows leave the sheet without rows until AskParams has
    // succeeded.
    m_statement = CVoSql();
    m_sCaption.clear();
}

void CFendoDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "账簿记录搜索结果";
    layout.nOpen = 0;
    layout.nTopNum = 3;
}

void CFendoDoc::DefaultColumns(CFormStruct& layout)
{
    // The first number is the column type; its remainder by 100 is the code that ColumnState
    // compares, so 103 stands for column code 3.
    static const struct {
        int type, fact, less, more;
        const char* text;
    } kColumns[] = {
        {2, 404, 0, 0, "年/STRING/MID"},
        {103, 202, 0, 0, "月/STRING/MID"},
        {104, 202, 0, 0, "日/STRING/MID"},
        {5, 404, 0, 0, "凭证\\号码/STRING/MID"},
        {106, 3030, 0, 0, "账户代码/STRING/LEFT"},
        {7, 3030, 0, 0, "账 户 名 称/STRING/LEFT"},
        {108, 4040, 0, 0, "摘        要/STRING/LEFT"},
        {109, 202, 0, 0, "金额方向/STRING/MID"},
        {20, 1212, 2, 2, "金      额/NUMBER/RIGHT"},
    };
    layout.m_formulas.resize(std::size(kColumns));
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
        const auto& c = kColumns[i];
        layout.m_formulas[i].Set(c.type, c.fact, c.less, c.more, c.text);
    }
    CVoDoc::DefaultColumns(layout);
}

int CFendoDoc::ColumnState(CFormStruct& layout, int column)
{
    // Only the voucher column depends on the kind of book. Year and account name fall to the
    // default, and at() throws for a column outside the list.
    switch (layout.m_formulas.at(Index(column)).nType % 100) {
    case ColMonth:
    case ColDay:
    case ColCode:
    case ColSummary:
    case ColDirection:
    case ColAmount:
        return 1;
    case ColVoucher:
        return IsGeneralLedger() ? 1 : 0;
    default:
        return 2;
    }
}

void CFendoDoc::DefaultHeadFoot(CFormStruct& layout)
{
    static const struct {
        int tail, place;
        const char* note;
        const char* words;
    } kFields[] = {
        {0, 0, "条件", "系统生成"},       {0, 90, "页码", "第 #pp 页"},  {0, 91, "套打页码", "#pp"},
        {1, 0, "主管前导", "会计主管："}, {1, 10, "主管名", "系统生成"}, {1, 80, "制表员前导", "制表："},
        {1, 88, "操作员(制表)", ""},
    };
    layout.m_headNotes.resize(std::size(kFields));
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto& f = kFields[i];
        layout.m_headNotes[i].Set(f.tail, 0, f.place, 1, 0, f.note, f.words);
    }
}

int CFendoDoc::AskParams(int /*open*/)
{
    // Here and on a refused dialog the earlier caption, statement and parameters stay untouched.
    if (!Dialog() || !m_pDatabase)
        return 0;
    CBookSearch search(StateItems(), IsGeneralLedger() ? 1 : 0, *m_pDatabase);
    if (!Dialog()(search))
        return 0;
    // The dialog has to return true only after a successful Validate, because the caption and the
    // statement are built from what Validate stored.
    search.BuildCaptionAndStatement(m_sCaption, m_statement);
    search.WriteParams(StateItems());
    return 1;
}

void CFendoDoc::LoadRows()
{
    // Rows and row states run in parallel, so they are cleared here and appended together below.
    m_rows.clear();
    m_rowStates.clear();
    PutYearInColumnHeads(m_form, m_sYear);
    if (!m_pDatabase || m_statement.empty())
        return;
    // Lives until the method is left, so the popup covers both the query and the filling and also
    // goes when an exception is thrown.
    CBookWait wait;
    std::vector<CBookSearchRow> found;
    RunBookSearch(m_statement, found, *m_pDatabase, AccountTable());
    const std::size_t hidden = Index(m_nDataCols);
    for (const CBookSearchRow& r : found) {
        CStrArray row;
        std::string state;
        MakeEmptyRow(row, state);
        // Written whether or not the date columns are shown: 2024, 03 and 15 become 20240315. For
        // the total row it is empty.
        row.SetAt(hidden + HiddenDate, r.sYear + r.sMonth + r.sDay);
        const std::pair<int, const std::string*> cells[] = {
            {ColYear, &r.sYear},   {ColMonth, &r.sMonth}, {ColDay, &r.sDay},
            {ColVoucher, &r.sCer}, {ColCode, &r.sCode},   {ColSummary, &r.sSummary},
        };
        for (const auto& [kind, text] : cells) {
            // A negative position means the column is not shown, and its text is skipped.
            if (const int at = FindDataColumn(kind); at >= 0)
                row.SetAt(at, *text);
        }
        if (const int name = FindDataColumn(ColName); name >= 0)
            row.SetAt(name, r.sName);
        else
            row.SetAt(hidden + HiddenName, r.sName);
        // Direction 0 is what a total gets when its debits and credits cancel out.
        if (const int side = FindDataColumn(ColDirection); side >= 0)
            row.SetAt(side, r.nDirection > 0 ? "借" : r.nDirection == 0 ? "平" : "贷");
        if (const int amount = FindDataColumn(ColAmount); amount >= 0)
            row.SetAt(amount, zw::AmountFigureText(r.dAmount));
        m_rows.push_back(std::move(row));
        m_rowStates.push_back(std::move(state));
    }
}

void CFendoDoc::BuildVisibleColumns(CFormStruct& layout)
{
    const int n = layout.nTopNum;
    // The year above month and day needs two head lines; with fewer the base class builds the
    // heads.
    if (n < 2) {
        CVoDoc::BuildVisibleColumns(layout);
        return;
    }
    layout.m_topWords.clear();
    const int h = n / 2;
    // Takes columns counted from 0 and stores them counted from 1.
    auto block = [&layout](int first, int last, int top, int bottom, const std::string& text) {
        layout.m_topWords.push_back({first + 1, top, last + 1, bottom, text});
    };
    int first = -1;
    std::vector<int> found;
    // The found columns are treated as neighbours starting at first, and found gives their kinds
    // in that order, so each label follows its column. LoadRows later puts the year in place of
    // "#fy".
    if (FindColumnGroup(layout, first, found, {ColYear, ColMonth, ColDay}) && found.size() == 3) {
        block(first, first + 2, 1, h, "#fy");
        for (int k = 0; k < 3; ++k)
            block(first + k, first + k, h + 1, n,
                  found[Index(k)] == ColYear    ? "年"
                  : found[Index(k)] == ColMonth ? "月"
                                                : "日");
    } else {
        // Otherwise the year column gets a head of its own, and month and day still share the
        // "#fy" block if both are found together.
        AddColumnHeadBlocks(layout, {ColYear});
        if (FindColumnGroup(layout, first, found, {ColMonth, ColDay}) && found.size() == 2) {
            block(first, first + 1, 1, h, "#fy");
            for (int k = 0; k < 2; ++k)
                block(first + k, first + k, h + 1, n, found[Index(k)] == ColMonth ? "月" : "日");
        } else {
            AddColumnHeadBlocks(layout, {ColMonth, ColDay});
        }
    }
    AddColumnHeadBlocks(layout, {ColVoucher});
    // Without a name column the code column gets a general account head, matching CodeCellText,
    // which shows the name there.
    if (FindDataColumn(ColName, &layout) >= 0) {
        AddColumnHeadBlocks(layout, {ColCode, ColName});
    } else if (const int code = FindDataColumn(ColCode, &layout); code >= 0) {
        block(code, code, 1, n, "账     户");
    }
    AddColumnHeadBlocks(layout, {ColSummary});
    // The block is as wide as the number of columns found: two columns from position 7 span 7 to
    // 8, one spans only itself.
    if (FindColumnGroup(layout, first, found, {ColDirection, ColAmount}) && first >= 0)
        block(first, first + static_cast<int>(found.size()) - 1, 1, n, "金    额");
    else
        AddColumnHeadBlocks(layout, {ColDirection, ColAmount});
}

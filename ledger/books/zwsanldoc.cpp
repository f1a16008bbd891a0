/*
 * Builds the pages of an account book: the kind of book is chosen from the account, its lines are
 * fetched, and they are written as rows of text. SelectBookKind must run before QueryBookRows,
 * since the kind decides the columns, the title and the query. In a column book the sub-accounts
 * become amount columns, so the structure is built between the query and the filling of the rows.
 * Lines also leave their date and voucher in two cells after the shown ones, on which the row
 * lookups, page carries and ruled lines rely.
 */
#include "ledger/books/zwsanldoc.h"

#include "admin/calendar.h"
#include "admin/yearfile.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/bookrows.h"
#include "ledger/books/booksums.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

namespace {

// The blanks inside these captions are for show. IsYearClosingCaption and RuleCount compare after
// Squeezed has removed them, so this one is found as 结转下年.
constexpr const char* kYearEndCaption = "  结 转 下 年";
constexpr const char* kCarriedOut = "  过  次  页";
constexpr const char* kCarriedIn = "  承  前  页";

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

CZwSanLDoc::QueryDialog& Dialog()
{
    // One dialog shared by the books. While it is empty RunQueryDialog returns false, which
    // AskParams takes as a cancel.
    static CZwSanLDoc::QueryDialog dialog;
    return dialog;
}

// A summary without its blanks, line feeds, tabs and carriage returns.
std::string Squeezed(const std::string& text)
{
    return RemoveChars(text, " \n\t\r");
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A price (or rate) of an amount and its quantity: none unless both have
// the same sign and the quantity is not nil, nor of a sum that is no amount.
double PriceOf(double amount, double quantity)
{
    // 250 over 10 gives 25, while 250 over -10 gives 0. So does an amount of 0.01 with a quantity
    // of 0.005, whose product is below 0.0001.
    return IsAmountInBounds(amount) && std::fabs(quantity) > 0.00001 && quantity * amount > 0.0001
               ? amount / quantity
               : 0.0;
}

// A shown figure in whole units of its decimals: amounts add in fen and
// quantities in 1/10000, as the books make them.
long long Units(const std::string& cell, int decimals)
{
    // Going back from the shown text to whole units keeps floating-point drift out of the sums:
    // 1234.5 with two decimals is 123450.
    return ToUnits(zw::FigureValue(cell), decimals);
}

// A carried sum of a column's shown figures, in whole fen (an amount) or
// 1/10000 (a quantity). A sum that is no longer an amount, or no longer fits
// 64 bits, shows the sum sentence in place of a figure.
class CarriedSum {
public:
    explicit CarriedSum(bool amount) : m_amount(amount) {}
    // Also revives a lost sum: an empty m_units holds 0 again.
    void Reset() { m_units = 0; }
    // A lost sum stays lost until Reset. The order of the tests counts: the sum sentence is caught
    // before it could be read as a number, the addition happens inside the condition, and the
    // bound is tested on the new sum. Quantities are held to 64 bits alone.
    void Add(const std::string& cell)
    {
        // A cell that shows the sum sentence has no figure to carry.
        if (m_units && (cell == kSumOutOfBounds || !CheckedAdd(*m_units, Units(cell, Decimals())) ||
                        (m_amount && !IsFenInBounds(*m_units))))
            m_units.reset();
    }
    std::optional<double> Value() const
    {
        if (!m_units)
            return std::nullopt;
        return m_amount ? FenToYuan(*m_units) : zw::UnitsToQuantity(*m_units);
    }
    std::string Text() const
    {
        if (m_amount)
            return FenPlainText(m_units, 0);
        return m_units ? PlainNumber(zw::UnitsToQuantity(*m_units), 0, Decimals())
                       : std::string(kSumOutOfBounds);
    }

private:
    int Decimals() const { return m_amount ? 2 : zw::kQuantityDecimals; }

    bool m_amount;
    std::optional<long long> m_units = 0;
};

// The price of two carried sums; none when either shows no figure.
std::string CarriedPrice(const CarriedSum& amount, const CarriedSum& quantity)
{
    const std::optional<double> a = amount.Value(), q = quantity.Value();
    // An empty text and not a zero, so a carried row shows no price when one of its sums is lost.
    return a && q ? PlainNumber(PriceOf(*a, *q), 0, 4) : std::string();
}

void Show(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

} // namespace

bool IsYearClosingCaption(const std::string& summary)
{
    const std::string s = Squeezed(summary);
    return s == "本年累计" || s == "结转下年";
}

std::string BreakColumnCaption(const std::string& caption)
{
    // The length is measured in GBK bytes, two for a Chinese character and one for ASCII. Below 11
    // bytes, so up to five Chinese characters, the caption stays on one line.
    const std::string gbk = vo::text::ToGbk(caption);
    if (gbk.size() < 11)
        return caption;
    // Counts the bytes with the high bit in the first half and makes the count even. Six common
    // Chinese characters are 12 bytes; the first six bytes count, so the break falls after the
    // third character. A plain ASCII caption counts 0 and stays whole.
    std::size_t n = 0;
    for (std::size_t i = 0; i < gbk.size() / 2; ++i)
        n += (static_cast<unsigned char>(gbk[i]) & 0x80) ? 1 : 0;
    if (n % 2)
        --n;
    // The break stands on a character boundary, also in a caption that mixes
    // single-byte and double-byte characters.
    const std::size_t at = vo::text::Utf8OffsetOfGbk(caption, n);
    if (at == 0 || at >= caption.size())
        return caption;
    return caption.substr(0, at) + "\\" + caption.substr(at);
}

CZwSanLDoc::QueryDialog CZwSanLDoc::SetQueryDialog(QueryDialog dialog)
{
    // The old dialog is moved out before the new one goes in, so the caller gets it back and can
    // restore it.
    QueryDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

bool CZwSanLDoc::RunQueryDialog(vo::db::Database& db, Query& query)
{
    return Dialog() && Dialog()(db, query);
}

CZwSanLDoc::CZwSanLDoc() = default;
CZwSanLDoc::~CZwSanLDoc() = default;

// ---- life cycle ---------------------------------------------------------------

void CZwSanLDoc::OnCloseDocument()
{
    // While IsClosing() holds, neither the reset nor the base close runs. Otherwise the entry
    // returns to 0 first, because SelectBookKind may have left the kind of book in it.
    if (IsClosing())
        return;
    m_entry.m_nEntry = 0;
    CVoDoc::OnCloseDocument();
}

void CZwSanLDoc::OnInit()
{
    // The two extra cells are the date and the voucher that AppendLineRow writes after the shown
    // ones.
    m_nExtraCells = 2;
    m_nOutputMode = AutoOutput;
    m_bDetail = 1;
    m_nColumnCount = 0;
    m_nDebitColumns = 0;
    m_sYearText = m_pDatabase ? std::to_string(YearOfYearFile(*m_pDatabase)) : "";
    m_sPeriod = m_sYearText + " 年 01 月至 12 月";
    CStrArray& params = StateItems();
    // A list of another length is replaced by nine defaults in the order of the parameter numbers:
    // months 01 to 12, no account, then the options. The members set above take their values from
    // the list below.
    if (params.GetSize() != ParamCount)
        params = CStrArray{"01", "12", "", "0", "1", "0", "1", "0", "1"};
    m_sFromMonth = params.GetAt(FromMonthParam);
    m_sToMonth = params.GetAt(ToMonthParam);
    m_sAccount = params.GetAt(AccountParam);
    m_nOutputMode = StrToInt(params.GetAt(OutputModeParam));
    m_bDetail = StrToInt(params.GetAt(DetailParam));
    m_bStatusA = StrToInt(params.GetAt(StatusAParam));
    m_bStatusB = StrToInt(params.GetAt(StatusBParam));
    m_bMultiColumn = static_cast<int>(StrToDouble(params.GetAt(MultiColumnParam)));
    m_bHideEmptyColumns = static_cast<int>(StrToDouble(params.GetAt(HideEmptyParam)));
    m_sAccountName.clear();
}

int CZwSanLDoc::TakeParams(CStrArray params)
{
    // The three texts are first month, last month and account. Months are compared as text, which
    // orders them rightly when they have two digits: 09 is below 10, while a bare 9 is above 12
    // and refused. The members change after the tests have passed, and the stored list is not
    // touched.
    if (params.GetSize() != 3)
        return 0;
    const std::string& from = params.GetAt(0);
    const std::string& to = params.GetAt(1);
    const std::string& account = params.GetAt(2);
    if (from > to || from < "01" || to > "12" || account.empty())
        return 0;
    m_sFromMonth = from;
    m_sToMonth = to;
    m_sAccount = account;
    return 1;
}

int CZwSanLDoc::AskParams(int /*open*/)
{
    if (!m_pDatabase)
        return 0;
    Query query;
    query.generalLedger = IsGeneralLedger() ? 1 : 0;
    // Year and months go in as one text, 20240112 for January to December 2024; the answer comes
    // back in fromMonth and toMonth.
    query.yearAndMonths = m_sYearText + m_sFromMonth + m_sToMonth;
    query.account = m_sAccount;
    query.statusA = m_bStatusA;
    query.statusB = m_bStatusB;
    query.multiColumn = m_bMultiColumn;
    query.hideEmptyColumns = m_bHideEmptyColumns;
    if (!RunQueryDialog(*m_pDatabase, query))
        return 0;
    m_sFromMonth = query.fromMonth;
    m_sToMonth = query.toMonth;
    m_sAccount = query.account;
    m_bStatusA = query.statusA;
    m_bStatusB = query.statusB;
    m_bMultiColumn = query.multiColumn;
    m_bHideEmptyColumns = query.hideEmptyColumns;
    // The output mode and the detail flag are not stored here; SetOutputMode does that.
    SetStateItem(FromMonthParam, m_sFromMonth);
    SetStateItem(ToMonthParam, m_sToMonth);
    SetStateItem(AccountParam, m_sAccount);
    SetStateItem(StatusAParam, std::to_string(m_bStatusA));
    SetStateItem(StatusBParam, std::to_string(m_bStatusB));
    SetStateItem(MultiColumnParam, std::to_string(m_bMultiColumn));
    SetStateItem(HideEmptyParam, std::to_string(m_bHideEmptyColumns));
    return 1;
}

void CZwSanLDoc::LoadRows()
{
    CVoDoc::LoadRows();
    try {
        SelectBookKind();
        QueryBookRows();
    } catch (const CBookFilterError& e) {
        // A refused account code is shown and leaves no rows; the row states are cleared with
        // them, as the two lists belong together. FinishRows was not reached in this case, so the
        // empty row and the year in the heads are supplied below.
        Show(e.what());
        m_rows.clear();
        m_rowStates.clear();
    }
    if (m_rows.empty())
        AppendEmptyRow();
    PutYearInColumnHeads(m_form, m_sYearText);
}

int CZwSanLDoc::Requery()
{
    // The number of rows put, or 0 after an error. Unlike LoadRows, this skips the base class and
    // also shows a database error itself.
    int result = 0;
    try {
        SelectBookKind();
        result = QueryBookRows();
    } catch (const CBookFilterError& e) {
        Show(e.what());
        m_rows.clear();
        m_rowStates.clear();
    } catch (const vo::db::DbError& e) {
        Show(e.UserMessage());
        m_rows.clear();
        m_rowStates.clear();
    }
    if (m_rows.empty())
        AppendEmptyRow();
    return result;
}

// ---- layout -------------------------------------------------------------------

void CZwSanLDoc::DefaultTitle(CFormStruct& layout)
{
    // Holds until SelectBookKind puts BookTitle() in its place. Three head rows leave two for the
    // lower captions, which lets BeforeColumnArrays break long names.
    layout.sFna = "会计账簿";
    layout.nOpen = 0;
    layout.nTopNum = 3;
}

std::string CZwSanLDoc::QuantityCaption() const
{
    // DefaultColumns and BuildVisibleColumns both take the word from here, so a column and its
    // head agree.
    return BookKind() == CurrencyBook ? "外币数" : "数  量";
}

std::string CZwSanLDoc::PriceCaption() const
{
    return BookKind() == CurrencyBook ? "汇  率" : "单  价";
}

void CZwSanLDoc::DefaultColumns(CFormStruct& layout)
{
    const int kind = BookKind();
    // a stands for the voucher column, q for quantities and prices, d for the plain debit and
    // credit. In module 1 a quantity book gets sixteen columns, an amount book ten and a column
    // book eight, to which BeforeColumnArrays later adds the amount columns.
    const bool a = m_nModule != 2;
    const bool q = kind != AmountBook && kind != ColumnBook;
    const bool d = kind != ColumnBook;
    const std::string quantity = QuantityCaption() + "/NUMBER/RIGHT";
    const std::string price = PriceCaption() + "/NUMBER/RIGHT";
    auto add = [&layout](bool present, int type, int fact, int less, int more, const std::string& text) {
        if (!present)
            return;
        CFormulaItem item;
        item.Set(type, fact, less, more, text);
        layout.m_formulas.push_back(item);
    };
    add(true, 2, 404, 0, 0, "年/STRING/MID");
    add(true, 103, 202, 0, 0, "月/STRING/MID");
    add(true, 104, 202, 0, 0, "日/STRING/MID");
    add(a, 5, 404, 0, 0, "凭证\\号码/STRING/MID");
    add(true, 106, 4040, 0, 0, "摘        要/STRING/LEFT");
    // Quantity, price and amount of a side stand next to each other, because BuildVisibleColumns
    // gives them a common caption only while the three are together.
    add(q, 130, 1010, 0, 4, quantity);
    add(q, 140, 1010, 2, 4, price);
    add(d, 20, 1212, 2, 2, "借方发生额/NUMBER/RIGHT");
    add(q, 132, 1010, 0, 4, quantity);
    add(q, 142, 1010, 2, 4, price);
    add(d, 22, 1212, 2, 2, "贷方发生额/NUMBER/RIGHT");
    add(true, 23, 303, 0, 0, "余额方向/STRING/MID");
    add(q, 134, 1010, 0, 4, quantity);
    add(q, 144, 1010, 2, 4, price);
    add(true, 24, 1212, 2, 2, "余      额/NUMBER/RIGHT");
    add(true, 50, 303, 0, 0, "操\\作\\员/STRING/MID");
    CVoDoc::DefaultColumns(layout);
}

int CZwSanLDoc::ColumnState(CFormStruct& layout, int column)
{
    const int kind = BookKind();
    // 1 forces a column on, 0 forces it off, and 2 leaves it as it is stored, which applies to the
    // year and the operator.
    switch (layout.m_formulas.at(Index(column)).nType % 100) {
    case ColVoucher:
        return m_nModule == 2 ? 0 : 1;
    case ColMonth:
    case ColDay:
    case ColSummary:
    case ColDirection:
    case ColBalance:
        return 1;
    case ColDebit:
    case ColCredit:
        return kind != ColumnBook ? 1 : 0;
    case ColDebitQty:
    case ColCreditQty:
    case ColBalanceQty:
    case ColDebitPrice:
    case ColCreditPrice:
    case ColBalancePrice:
        return kind != AmountBook && kind != ColumnBook ? 1 : 0;
    default:
        return 2;
    }
}

void CZwSanLDoc::DefaultHeadFoot(CFormStruct& layout)
{
    const int kind = BookKind();
    const bool q = kind != AmountBook && kind != ColumnBook;
    auto add = [&layout](int tail, int row, int percent, const char* note, const std::string& words) {
        CHeadNoteItem item;
        item.Set(tail, row, percent, 1, 0, note, words);
        layout.m_headNotes.push_back(item);
    };
    add(0, 0, 1, "账户代码前导", "账户代码：");
    add(0, 0, 10, "账户代码", "系统生成");
    add(0, 1, 1, "账户名称前导", "账户名称：");
    add(0, 1, 10, "账户名称", "系统生成");
    add(0, 0, 45, "日期", "系统生成");
    // Books without quantities get no auxiliary fields. GetBookFieldText finds its texts by these
    // note names, so a name changed here must be changed there too.
    if (q) {
        add(0, 0, 80, "辅助核算类型名", kind == CurrencyBook ? "币    种：" : "数量单位：");
        add(0, 0, 88, "辅助核算", "系统生成");
    }
    add(0, 1, 88, "页码", "第 #pp 页");
    add(0, 1, 89, "套打页码", "#pp");
    add(1, 0, 0, "主管前导", "会计主管：");
    add(1, 0, 10, "主管名", "系统生成");
    add(1, 0, 80, "制表员前导", "制表：");
    add(1, 0, 88, "操作员(制表)", "");
}

void CZwSanLDoc::BuildVisibleColumns(CFormStruct& layout)
{
    const int h = layout.nTopNum;
    // A single head row cannot hold a caption with words below it, so the base class draws the
    // heads.
    if (h < 2) {
        CVoDoc::BuildVisibleColumns(layout);
        return;
    }
    layout.m_topWords.clear();
    // Three rows give half = 1: captions stand in row 1 and the words below them in rows 2 to 3.
    const int half = h / 2;
    auto block = [&layout](int col1, int row1, int col2, int row2, const std::string& words) {
        layout.m_topWords.push_back({col1, row1, col2, row2, words});
    };
    // A group of shown columns side by side gets a caption over them in the
    // upper rows and one below each; firsts are data positions from 0.
    struct Group {
        int first = -1;
        std::vector<int> found;
        bool together = false;
    };
    auto group = [&](const std::vector<int>& codes) {
        Group g;
        g.together = FindColumnGroup(layout, g.first, g.found, codes);
        return g;
    };
    auto below = [&](const Group& g, const std::function<std::string(int)>& caption) {
        for (std::size_t i = 0; i < g.found.size(); ++i) {
            const int col = g.first + 1 + static_cast<int>(i);
            block(col, half + 1, col, h, caption(g.found[i]));
        }
    };
    auto over = [&](const Group& g, const std::string& words) {
        // Groups count from 0 and blocks from 1, hence the + 1: a group of three starting at 0
        // gets its caption over columns 1 to 3.
        block(g.first + 1, 1, g.first + static_cast<int>(g.found.size()), half, words);
    };
    auto dateCaption = [](int code) -> std::string {
        return code == ColYear ? "年" : code == ColMonth ? "月" : "日";
    };

    // The amount columns of a column book are not in the layout yet; BeforeColumnArrays adds them
    // with their heads and shifts the blocks to their right.
    if (BookKind() == ColumnBook) {
        AddColumnHeadBlocks(layout, {ColYear, ColVoucher, ColSummary});
        const Group balance = group({ColDirection, ColBalance});
        if (balance.together && balance.found.size() == 2)
            block(balance.first + 1, 1, balance.first + 2, h, "余  额");
        else
            AddColumnHeadBlocks(layout, {ColDirection, ColBalance});
        const Group date = group({ColMonth, ColDay});
        if (date.together && date.found.size() == 2) {
            over(date, "#fy");
            below(date, dateCaption);
        } else {
            AddColumnHeadBlocks(layout, {ColMonth, ColDay});
        }
        return;
    }

    const Group date3 = group({ColYear, ColMonth, ColDay});
    // Falls back step by step: year, month and day under one caption, else month and day, else
    // separate heads. A hidden year column leads to the second case.
    if (date3.together && date3.found.size() == 3) {
        over(date3, "#fy");
        below(date3, dateCaption);
    } else {
        const Group date = group({ColMonth, ColDay});
        if (date.together && date.found.size() == 2) {
            over(date, "#fy");
            below(date, dateCaption);
        } else {
            AddColumnHeadBlocks(layout, {ColMonth, ColDay});
        }
    }
    AddColumnHeadBlocks(layout, {ColVoucher, ColSummary, ColOperator});
    const std::string quantity = QuantityCaption();
    const std::string price = PriceCaption();
    auto side = [&](const std::vector<int>& codes, const char* words) {
        const Group g = group(codes);
        // Three columns are required, so an amount book, which has just the amount on each side,
        // keeps the plain heads 借方发生额 and 贷方发生额.
        if (g.together && g.found.size() == 3) {
            over(g, words);
            below(g, [&](int code) {
                return code == ColDebitQty || code == ColCreditQty       ? quantity
                       : code == ColDebitPrice || code == ColCreditPrice ? price
                                                                         : std::string("金  额");
            });
        } else {
            AddColumnHeadBlocks(layout, codes);
        }
    };
    side({ColDebitQty, ColDebitPrice, ColDebit}, "借        方");
    side({ColCreditQty, ColCreditPrice, ColCredit}, "贷        方");
    const Group balance = group({ColDirection, ColBalanceQty, ColBalancePrice, ColBalance});
    // Two are enough here, since an amount book has direction and balance alone.
    if (balance.together && balance.found.size() >= 2) {
        over(balance, "余      额");
        below(balance, [&](int code) {
            return code == ColDirection      ? std::string("方\\向")
                   : code == ColBalanceQty   ? quantity
                   : code == ColBalancePrice ? price
                                             : std::string("金  额");
        });
    } else {
        AddColumnHeadBlocks(layout, {ColDirection, ColBalanceQty, ColBalancePrice, ColBalance});
    }
}

void CZwSanLDoc::BeforeColumnArrays(CFormStruct& layout)
{
    // A negative value tells PutColumnRows and InsertCarriedRows that there are no amount columns
    // to write.
    m_nFirstAmountCell = -1;
    if (BookKind() != ColumnBook || m_nColumnCount <= 0)
        return;
    // Where the block positions stand before the amount columns go in.
    int e = FindDataColumn(ColSummary, &layout);
    if (e < 0)
        e = FindDataColumn(ColVoucher, &layout);
    if (e < 0)
        e = FindDataColumn(ColDay, &layout);

    const int s = FindColumn(ColSummary, &layout);
    for (int i = 0; i < m_nColumnCount; ++i) {
        CFormulaItem item;
        // The width goes above the last two digits, with 12 below it: a width of 12 gives 1212,
        // the same as the fixed amount columns. Type 100 marks the column as shown.
        item.Set(100, m_naColumnWidths[Index(i)] * 100 + 12, 2, 2,
                 m_saColumnNames.GetAt(i) + "/NUMBER/RIGHT");
        layout.m_formulas.insert(layout.m_formulas.begin() + (s + 1 + i), item);
    }
    // The inserts moved the columns behind them, so the widths, the map and the count of shown
    // columns are made again. On the way the first inserted column gives m_nFirstAmountCell.
    m_displayWidths.clear();
    m_dataColumnMap.clear();
    for (std::size_t i = 0; i < layout.m_formulas.size(); ++i) {
        const CFormulaItem& f = layout.m_formulas[i];
        if (f.nType >= 100) {
            m_displayWidths.push_back(f.nFact / 100);
            m_dataColumnMap.push_back(static_cast<int>(i));
            if (static_cast<int>(i) == s + 1)
                m_nFirstAmountCell = static_cast<int>(m_dataColumnMap.size()) - 1;
        }
    }
    m_nDataCols = static_cast<int>(m_dataColumnMap.size());

    for (CTopWordItem& b : layout.m_topWords) {
        // Blocks to the right of column e + 1 make room. With the summary at data position 4 and
        // three new columns, the blocks from column 6 on move to 9 and beyond, and the new heads
        // take 6 to 8.
        if (b.nCol1 > e + 1) {
            b.nCol1 += m_nColumnCount;
            b.nCol2 += m_nColumnCount;
        }
    }
    const int h = layout.nTopNum;
    const int half = h / 2;
    auto caption = [&](int i) {
        const std::string& name = m_saColumnNames.GetAt(i);
        // With two head rows the lower part is a single row, which has no room for a broken name.
        return h >= 3 ? BreakColumnCaption(name) : name;
    };
    // Debit columns come first. With e = 4 and three columns, two of them debit, the debit caption
    // covers columns 6 to 7 and the credit caption column 8.
    if (m_nDebitColumns > 0) {
        layout.m_topWords.push_back({e + 2, 1, e + 1 + m_nDebitColumns, half, "借     方"});
        for (int i = 0; i < m_nDebitColumns; ++i)
            layout.m_topWords.push_back({e + 2 + i, half + 1, e + 2 + i, h, caption(i)});
    }
    if (m_nColumnCount - m_nDebitColumns > 0) {
        layout.m_topWords.push_back({e + 2 + m_nDebitColumns, 1, e + 1 + m_nColumnCount, half, "贷     方"});
        for (int i = m_nDebitColumns; i < m_nColumnCount; ++i)
            layout.m_topWords.push_back({e + 2 + i, half + 1, e + 2 + i, h, caption(i)});
    }
}

// ---- choosing the book ----------------------------------------------------------

std::string CZwSanLDoc::BookTitle() const
{
    const int kind = BookKind();
    if (!IsGeneralLedger() || (kind != AmountBook && kind != ColumnBook))
        return "会 计 账 页";
    // The level is the number of dashes plus one: 1002-01 is level two and takes numerals[0],
    // level thirteen takes the last entry. An empty account counts as level one.
    const int levels = static_cast<int>(std::count(m_sAccount.begin(), m_sAccount.end(), '-')) + 1;
    static const char* const numerals[] = {"二", "三", "四", "五",   "六",   "七",
                                           "八", "九", "十", "十一", "十二", "十三"};
    if (levels == 1)
        return "总 分 类 账";
    if (levels <= 13)
        return std::string(numerals[levels - 2]) + " 级 分 类 账";
    return "明 细 账";
}

void CZwSanLDoc::SelectBookKind()
{
    m_sAccountName.clear();
    CZwSubt account(ChartSelector());
    bool found = false;
    // A pattern or a list of codes names no single account, so it counts as a parent and gets
    // neither a name nor an auxiliary name.
    if (m_sAccount.find_first_of("*?;") != std::string::npos) {
        m_bParentAccount = 1;
    } else {
        // The count includes the account itself, so 1 means no sub-accounts and more than 1 a
        // parent.
        const long count = account.CountCodeAndBelow(m_pDatabase, m_sAccount);
        account.Kno() = m_sAccount;
        found = count > 0 && account.Select(m_pDatabase, 0, 0) > 0;
        if (found)
            m_sAccountName = RightTrimmed(account.Na());
        m_bParentAccount = count > 1 ? 1 : 0;
    }
    // Months 01 to 03 of 2024 give "2024 年 01 月至 03 月"; when both months are the same the month is
    // named once.
    m_sPeriod = m_sFromMonth != m_sToMonth
                    ? m_sYearText + " 年 " + m_sFromMonth + " 月至 " + m_sToMonth + " 月"
                    : m_sYearText + " 年 " + m_sFromMonth + " 月";
    m_sAuxName.clear();

    // A parent is shown in columns or in amounts, as the parameter says; an account without
    // sub-accounts takes the kind from its own record. A code that is not found stays an amount
    // book.
    int kind = AmountBook;
    if (m_bParentAccount) {
        kind = m_bMultiColumn ? ColumnBook : AmountBook;
    } else if (found) {
        kind = StrToInt(RightTrimmed(account.Fz()));
        if (kind == QuantityBook)
            m_sAuxName = RightTrimmed(account.Fzn());
        else if (kind == CurrencyBook)
            m_sAuxName = CZwSubt::GetWbtName(RightTrimmed(account.Fzn()), m_pDatabase);
    }
    // A column book is not rebuilt here, because its columns are known only after QueryBookRows
    // has listed them.
    if (kind != BookKind()) {
        m_entry.m_nEntry = kind;
        if (kind != ColumnBook)
            BuildStructure();
    }
    // Set after the rebuild, so the title of this account stands whatever the layout brought. The
    // detail flag comes last because it depends on the kind and on m_bParentAccount.
    m_form.sFna = BookTitle();
    m_bDetail = DetailFlagFor(m_nOutputMode);
}

int CZwSanLDoc::DetailFlagFor(int mode) const
{
    if (mode == DetailOutput)
        return 1;
    if (mode == MonthOutput)
        return 0;
    // In automatic mode a parent in an amount book gets month sums, while a column book or an
    // account without sub-accounts gets single lines.
    return BookKind() == ColumnBook || !m_bParentAccount ? 1 : 0;
}

bool CZwSanLDoc::SetOutputMode(int mode)
{
    // The rows are not touched here. The result tells the caller whether the detail flag changed
    // and the rows no longer match it.
    m_nOutputMode = mode;
    const int detail = DetailFlagFor(mode);
    const bool changed = detail != m_bDetail;
    m_bDetail = detail;
    SetStateItem(OutputModeParam, std::to_string(m_nOutputMode));
    SetStateItem(DetailParam, std::to_string(m_bDetail));
    return changed;
}

bool CZwSanLDoc::GetBookFieldText(const std::string& field, std::string& text) const
{
    // A field with another name returns false and leaves text as it was.
    if (field == "账户代码")
        text = m_sAccount;
    else if (field == "账户名称")
        text = m_sAccountName;
    else if (field == "日期")
        text = m_sPeriod;
    else if (field == "辅助核算")
        text = m_sAuxName;
    else
        return false;
    return true;
}

// ---- filling the rows -----------------------------------------------------------

int CZwSanLDoc::QueryBookRows()
{
    // Both counts start again at 0, so those of an earlier column book do not stay behind.
    m_nColumnCount = 0;
    m_nDebitColumns = 0;
    int result = 0;
    const int kind = BookKind();
    vo::db::Database& db = *m_pDatabase;
    if (kind == ColumnBook) {
        m_saColumnCodes.clear();
        m_saColumnNames.clear();
        m_naColumnWidths.clear();
        // The result is the number of debit columns, which stand first in the three parallel
        // lists; the others are credit columns.
        m_nDebitColumns = ListColumnAccounts(IsGeneralLedger(), m_sAccount, m_saColumnCodes, m_saColumnNames,
                                             m_naColumnWidths, db);
        m_nColumnCount = m_saColumnCodes.GetSize();
        CLedgerColumnRowArray lines;
        const int count = BuildColumnLedgerRows(IsGeneralLedger(), m_bStatusA != 0, m_bStatusB != 0,
                                                m_sAccount, m_saColumnCodes, m_nDebitColumns, m_sFromMonth,
                                                m_sToMonth, lines, db, m_bDetail == 0);
        // The order is fixed: empty columns are dropped, BuildStructure places those that remain,
        // and PutColumnRows writes at the positions found then. The title is put again after the
        // rebuild.
        DropEmptyColumns(lines);
        BuildStructure();
        m_form.sFna = BookTitle();
        result = PutColumnRows(count, lines);
    } else if (kind != AmountBook) {
        CQuantityLedgerRowArray lines;
        BuildQuantityLedgerRows(m_bStatusA != 0, m_bStatusB != 0, m_sAccount, m_sFromMonth, m_sToMonth, lines,
                                db, LineTable());
        result = PutQuantityRows(lines);
    } else {
        const CLedgerTextRow context(LineTable());
        CLedgerTextRowArray lines;
        // Chooses between single lines and month sums. The quantity books above are built without
        // regard to this flag.
        if (m_bDetail)
            context.BuildBookRows(m_bStatusA != 0, m_bStatusB != 0, m_sAccount, m_sFromMonth, m_sToMonth,
                                  lines, db);
        else
            context.BuildMonthSummaryRows(m_bStatusA != 0, m_bStatusB != 0, m_sAccount, m_sFromMonth,
                                          m_sToMonth, lines, db);
        result = PutLedgerRows(lines);
    }
    FinishRows();
    return result;
}

void CZwSanLDoc::FinishRows()
{
    // Runs after the rows are in place, since the recomputation and the totals work on them. An
    // empty result still leaves one row.
    if (m_rows.empty())
        AppendEmptyRow();
    RecomputeAll();
    ComputeTotals();
    // A rebuilt layout brings its column head with the placeholder again.
    PutYearInColumnHeads(m_form, m_sYearText);
}

void CZwSanLDoc::DropEmptyColumns(CLedgerColumnRowArray& lines)
{
    if (!m_bHideEmptyColumns || m_nColumnCount <= 0)
        return;
    // Goes from the last column down, so an erase does not shift the columns still to be visited.
    for (int i = m_nColumnCount - 1; i >= 0; --i) {
        // One figure is enough to keep a column, even when its figures cancel out over the lines.
        const bool used = std::any_of(lines.begin(), lines.end(), [i](const CLedgerColumnRow& l) {
            return Index(i) < l.aColumns.size() && std::fabs(l.aColumns[Index(i)]) > 0.00001;
        });
        if (used)
            continue;
        m_saColumnCodes.erase(m_saColumnCodes.begin() + i);
        m_saColumnNames.erase(m_saColumnNames.begin() + i);
        m_naColumnWidths.erase(m_naColumnWidths.begin() + i);
        for (CLedgerColumnRow& l : lines) {
            if (Index(i) < l.aColumns.size())
                l.aColumns.erase(l.aColumns.begin() + i);
        }
        // Of five columns with three debit ones, dropping index 1 leaves four with two; dropping
        // index 4 leaves the debit count at three.
        if (i < m_nDebitColumns)
            --m_nDebitColumns;
    }
    m_nColumnCount = m_saColumnCodes.GetSize();
}

bool CZwSanLDoc::CarriesToNextYear() const
{
    const std::filesystem::path path(m_pDatabase->Path());
    std::string ext = path.extension().string();
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    // A neighbouring year file in the same folder, with the same extension, is enough. Without
    // one, a general ledger still carries forward once its twelfth month is closed.
    if (!CYearFile::AdjacentYearFile(path.parent_path().string(), StrToInt(m_sYearText), ext, false).empty())
        return true;
    return IsGeneralLedger() && ClosedMonthOf(*m_pDatabase) >= 12;
}

std::string CZwSanLDoc::YearEndDate() const
{
    // The end of period 12 is asked from the database and not assumed to be 31 December.
    return GetPeriodDate(*m_pDatabase, 12, true);
}

void CZwSanLDoc::PutCell(CStrArray& row, int identity, const std::string& text) const
{
    // Writing to a column that is not shown does nothing, so the row builders can put their fields
    // without asking for the kind of book.
    const int d = FindDataColumn(identity);
    if (d >= 0)
        row.SetAt(d, text);
}

void CZwSanLDoc::PutNumber(CStrArray& row, int identity, double value, int least, int most) const
{
    PutCell(row, identity, PlainNumber(value, least, most));
}

void CZwSanLDoc::PutAmount(CStrArray& row, int identity, double value) const
{
    PutCell(row, identity, zw::AmountFigureText(value));
}

namespace {

const char* DirectionOf(double balance)
{
    // A balance within 0.00001 of zero is 平, so rounding noise gets no side.
    return balance > 0.00001 ? "借" : balance >= -0.00001 ? "平" : "贷";
}

} // namespace

namespace {

// The year-end line after the last line of a book.
template <class Line> void AddYearEndLine(std::vector<Line>& lines, Line end, const std::string& date)
{
    // The callers pass a fresh line, so it has no voucher, and with this caption PutBalance leaves
    // its balance cells blank.
    end.SetDate(date);
    end.sSummary = kYearEndCaption;
    lines.push_back(std::move(end));
}

} // namespace

CStrArray& CZwSanLDoc::AppendLineRow(const std::string& year, const std::string& month,
                                     const std::string& day, const std::string& voucher,
                                     const std::string& summary)
{
    // The returned reference points into m_rows and holds until the next row is added.
    AppendEmptyRow();
    CStrArray& row = m_rows.back();
    // Date and voucher are kept here as well, because their columns can be hidden or, in carried
    // rows, cleared. RowDate and RowVoucher read these cells.
    row.SetAt(m_nDataCols, year + month + day);
    row.SetAt(m_nDataCols + 1, voucher);
    PutCell(row, ColYear, year);
    PutCell(row, ColMonth, month);
    PutCell(row, ColDay, day);
    PutCell(row, ColVoucher, voucher);
    PutCell(row, ColSummary, summary);
    return row;
}

bool CZwSanLDoc::PutBalance(CStrArray& row, const std::string& voucher, const std::string& summary,
                            double balance) const
{
    // Lines captioned 本年累计 or 结转下年 show no balance, but an entry with a voucher that happens to
    // have such a summary does. The false result makes PutQuantityRows leave out the balance
    // quantity and price too.
    if (voucher.empty() && IsYearClosingCaption(summary))
        return false;
    PutCell(row, ColDirection, DirectionOf(balance));
    PutAmount(row, ColBalance, std::fabs(balance));
    return true;
}

template <class Line> bool CZwSanLDoc::AppendTurnoverRow(const Line& l)
{
    CStrArray& row = AppendLineRow(l.sYear, l.sMonth, l.sDay, l.sCer, l.sSummary);
    PutCell(row, ColOperator, l.sOperator);
    PutAmount(row, ColDebit, l.dDebit);
    PutAmount(row, ColCredit, l.dCredit);
    return PutBalance(row, l.sCer, l.sSummary, l.dBalance);
}

int CZwSanLDoc::PutLedgerRows(const CLedgerTextRowArray& lines)
{
    CLedgerTextRowArray all = lines;
    // A book that ends at nil gets no year-end line. The balance is tested first, so
    // CarriesToNextYear looks for files only when there is something to carry.
    if (!all.empty() && std::fabs(all.back().dBalance) > 0.00001 && CarriesToNextYear())
        AddYearEndLine(all, CLedgerTextRow(), YearEndDate());
    m_rows.clear();
    m_rowStates.clear();
    for (const CLedgerTextRow& l : all)
        AppendTurnoverRow(l);
    return static_cast<int>(all.size());
}

int CZwSanLDoc::PutQuantityRows(const CQuantityLedgerRowArray& lines)
{
    CQuantityLedgerRowArray all = lines;
    // An amount or a quantity left over is enough: a balance of 0 with a quantity of 5 still
    // carries forward.
    if (!all.empty() && std::fabs(all.back().dBalance) + std::fabs(all.back().dBalanceQty) > 0.000001 &&
        CarriesToNextYear())
        AddYearEndLine(all, CQuantityLedgerRow(), YearEndDate());
    m_rows.clear();
    m_rowStates.clear();
    for (const CQuantityLedgerRow& l : all) {
        const bool balanceShown = AppendTurnoverRow(l);
        CStrArray& row = m_rows.back();
        PutNumber(row, ColDebitQty, l.dDebitQty, 0, 4);
        PutNumber(row, ColCreditQty, l.dCreditQty, 0, 4);
        PutNumber(row, ColDebitPrice, PriceOf(l.dDebit, l.dDebitQty), 2, 4);
        PutNumber(row, ColCreditPrice, PriceOf(l.dCredit, l.dCreditQty), 0, 4);
        if (balanceShown) {
            // The quantity is shown without its sign, while the price uses the signed figures: a
            // balance of -500 with a quantity of -20 shows 贷, 20, 25 and 500.
            PutNumber(row, ColBalanceQty, std::fabs(l.dBalanceQty), 0, 4);
            PutNumber(row, ColBalancePrice, PriceOf(l.dBalance, l.dBalanceQty), 0, 4);
        }
    }
    return static_cast<int>(all.size());
}

int CZwSanLDoc::PutColumnRows(int count, const CLedgerColumnRowArray& lines)
{
    // count is held between 0 and the number of lines, so a negative count gives no rows and a
    // large one does not read past the end.
    CLedgerColumnRowArray all(
        lines.begin(),
        lines.begin() + std::clamp<std::ptrdiff_t>(count, 0, static_cast<std::ptrdiff_t>(lines.size())));
    // Here the columns of the last line decide and not its balance: debit and credit columns that
    // cancel out still bring the year-end line.
    if (!all.empty() && CarriesToNextYear() &&
        std::any_of(all.back().aColumns.begin(), all.back().aColumns.end(),
                    [](double v) { return std::fabs(v) > 0.000001; })) {
        CLedgerColumnRow end;
        end.SetColumnCount(m_nColumnCount);
        AddYearEndLine(all, end, YearEndDate());
    }
    m_rows.clear();
    m_rowStates.clear();
    for (const CLedgerColumnRow& l : all) {
        CStrArray& row = AppendLineRow(l.sYear, l.sMonth, l.sDay, l.sCer, l.sSummary);
        if (m_nFirstAmountCell >= 0) {
            for (int i = 0; i < m_nColumnCount && Index(i) < l.aColumns.size(); ++i)
                row.SetAt(m_nFirstAmountCell + i, zw::AmountFigureText(l.aColumns[Index(i)]));
        }
        PutBalance(row, l.sCer, l.sSummary, l.dBalance);
    }
    return GetRowCount();
}

// ---- rows -----------------------------------------------------------------------

std::string CZwSanLDoc::RowDate(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const CStrArray& r = m_rows[Index(row)];
    return m_nDataCols < r.GetSize() ? r.GetAt(m_nDataCols) : std::string();
}

std::string CZwSanLDoc::RowVoucher(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return {};
    const CStrArray& r = m_rows[Index(row)];
    return m_nDataCols + 1 < r.GetSize() ? r.GetAt(m_nDataCols + 1) : std::string();
}

bool CZwSanLDoc::HasVoucherNumber(int row) const
{
    // Reads the shown column and not the hidden cell. A carried row has its voucher cleared there
    // and gives false, although RowVoucher still returns a text for it.
    const int c = FindDataColumn(ColVoucher);
    return c >= 0 && row >= 0 && row < GetRowCount() && !m_rows[Index(row)].GetAt(c).empty();
}

std::string CZwSanLDoc::VoucherKeyOfRow(int row) const
{
    if (!HasVoucherNumber(row) || !m_pDatabase)
        return {};
    const std::string voucher = m_rows[Index(row)].GetAt(FindDataColumn(ColVoucher));
    // The month comes from the period the date falls in, padded to two digits: voucher 15 in
    // period 3 gives 03_15.
    const int month = GetPeriodOfDate(RowDate(row), *m_pDatabase);
    return (month < 10 ? "0" : "") + std::to_string(month) + "_" + voucher;
}

// ---- on paper -------------------------------------------------------------------

void CZwSanLDoc::InsertCarriedRows(int rowsPerPage, std::vector<int>& inserted)
{
    inserted.clear();
    if (!m_bDetail || rowsPerPage <= 0)
        return;
    const int n = rowsPerPage;
    const CStrArray blank(Index(m_nDataCols + m_nExtraCells));
    const int voucher = FindDataColumn(ColVoucher);
    const int summary = FindDataColumn(ColSummary);
    const int debitQty = FindDataColumn(ColDebitQty);
    const int debitPrice = FindDataColumn(ColDebitPrice);
    const int debit = FindDataColumn(ColDebit);
    const int creditQty = FindDataColumn(ColCreditQty);
    const int creditPrice = FindDataColumn(ColCreditPrice);
    const int credit = FindDataColumn(ColCredit);
    const int amounts = m_nFirstAmountCell >= 0 ? m_nColumnCount : 0;

    // Amounts in fen, quantities in 1/10000.
    CarriedSum sDebitQty(false), sDebit(true), sCreditQty(false), sCredit(true);
    std::vector<CarriedSum> sColumns(Index(amounts), CarriedSum(true));
    auto cell = [](const CStrArray& r, int c) { return c >= 0 ? r.GetAt(c) : std::string(); };
    auto put = [](CStrArray& r, int c, const std::string& text) {
        if (c >= 0)
            r.SetAt(c, text);
    };
    auto insertAt = [&](int at, const CStrArray& r) {
        // Positions are noted in rising order and count the rows inserted before them;
        // RemoveInsertedRows relies on that.
        m_rows.insert(m_rows.begin() + at, r);
        inserted.push_back(at);
    };

    for (int i = 0; i < GetRowCount(); ++i) {
        // A row without a voucher, such as a total, starts the sums over, so a carry holds the
        // lines since the last such row.
        if (RowVoucher(i).empty()) {
            for (CarriedSum* sum : {&sDebitQty, &sDebit, &sCreditQty, &sCredit})
                sum->Reset();
            for (CarriedSum& sum : sColumns)
                sum.Reset();
        }
        // This is the last row of a page, inserted rows counted. With n = 20 and vouchers in rows
        // 18 and 19, the carry out goes to 19, the carry in to 20 at the top of the next page, and
        // the line itself moves to 21.
        if (i > 0 && i % n == n - 1 && !RowVoucher(i).empty()) {
            // When the row above has no voucher nothing has been summed yet, so a blank row pushes
            // the line to the next page.
            if (RowVoucher(i - 1).empty()) {
                insertAt(i, blank);
                i += 1;
            } else {
                // The copy brings along the running balance and the hidden date and voucher of the
                // line above. RuleCount thus sees the entries go on across the page break and
                // draws no rule before the carry.
                CStrArray out = m_rows[Index(i - 1)];
                put(out, voucher, "");
                put(out, summary, kCarriedOut);
                put(out, debitQty, sDebitQty.Text());
                put(out, debit, sDebit.Text());
                put(out, creditQty, sCreditQty.Text());
                put(out, credit, sCredit.Text());
                put(out, debitPrice, CarriedPrice(sDebit, sDebitQty));
                put(out, creditPrice, CarriedPrice(sCredit, sCreditQty));
                for (int k = 0; k < amounts; ++k)
                    out.SetAt(m_nFirstAmountCell + k, sColumns[Index(k)].Text());
                insertAt(i, out);
                put(out, summary, kCarriedIn);
                insertAt(i + 1, out);
                // Steps over both carried rows to the line that was moved, so the carries are not
                // added to the sums again and the line itself is added below.
                i += 2;
            }
        }
        if (!RowVoucher(i).empty()) {
            const CStrArray& r = m_rows[Index(i)];
            sDebitQty.Add(cell(r, debitQty));
            sDebit.Add(cell(r, debit));
            sCreditQty.Add(cell(r, creditQty));
            sCredit.Add(cell(r, credit));
            for (int k = 0; k < amounts; ++k)
                sColumns[Index(k)].Add(r.GetAt(m_nFirstAmountCell + k));
        }
    }
}

void CZwSanLDoc::RemoveInsertedRows(std::vector<int>& inserted)
{
    // Goes backwards, so a removal does not shift the positions still to come: with 19 and 20
    // noted, 20 goes first.
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
        if (*it >= 0 && *it < GetRowCount())
            m_rows.erase(m_rows.begin() + *it);
    }
    inserted.clear();
}

int CZwSanLDoc::RuleCount(int row) const
{
    if (!m_bDetail || row < 0 || row >= GetRowCount())
        return 0;
    const int summary = FindDataColumn(ColSummary);
    const std::string s = summary >= 0 ? Squeezed(m_rows[Index(row)].GetAt(summary)) : std::string();
    const int rows = GetRowCount();
    bool ruled = false;
    if (RowVoucher(row).empty()) {
        ruled = StartsWith(s, "本") || StartsWith(s, "结");
    } else {
        // A voucher line is ruled when it is the last row, when a row without a voucher follows,
        // or when the month changes: 20240131 and 20240201 differ in their first six characters.
        ruled = row == rows - 1 || RowVoucher(row + 1).empty() ||
                RowDate(row + 1).substr(0, 6) != RowDate(row).substr(0, 6);
    }
    if (!ruled)
        return 0;
    // The year ends with a double rule: under the carry-forward line, and under the year total
    // when it is one of the last two rows, as the carry-forward line can follow it. In 50 rows
    // that is row 48 or 49.
    if (s == "结转下年" || (s == "本年累计" && row >= rows - 2))
        return 2;
    return 1;
}

std::vector<std::string> CZwSanLDoc::AccountsToPrint(const std::vector<std::string>& chosen) const
{
    std::vector<std::string> codes;
    for (const std::string& code : chosen) {
        CZwSubt account(ChartSelector());
        account.Kno() = code;
        CVoDataArray rows;
        // The codes found follow the order of the choice. A chosen code that yields no rows adds
        // nothing, and an account reached twice is listed twice.
        account.LoadAt(m_pDatabase, rows, 1);
        for (const CVoData& r : rows)
            codes.push_back(RightTrimmed(r.m_Texts.at(CZwSubt::kKno)));
    }
    return codes;
}

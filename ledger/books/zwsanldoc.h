#pragma once

// The account books (会计账簿, template 102; the cash journals register the
// same class as template 122): for an account, a list or a pattern of
// accounts and a range of business months of the open year, the document
// chooses the book (amounts, quantities, foreign currency or multi-column),
// builds its columns, head fields and two-level column head, and fills its
// rows from the book query engine, with month and year totals and the
// year-end line. Module 1 reads SUBT and P0, any other module XM and PX.
//
// The entry number is the book kind: the module registers entry 0 and the
// document switches to the kind it chose, so each kind keeps a layout of its
// own. Every row holds the shown cells and two hidden cells, the line's date
// (YYYYMMDD) and its voucher number; a total line has no voucher number.
//
// The rows are filled here without a window; the view (CZwSanLView) draws
// them and asks the document for the carried-forward lines of a print and
// the rules under the totals. The query form is a window of the widgets,
// which put it in place (SetQueryDialog).

#include "ledger/books/ledgercolumnrow.h"
#include "ledger/books/ledgertextrow.h"
#include "ledger/books/quantityledgerrow.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>
#include <vector>

class CZwSanLDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 102;
    static constexpr int kCashTemplate = 122;

    // The texts the template keeps for the run, by position.
    enum Param {
        FromMonthParam,
        ToMonthParam,
        AccountParam,
        OutputModeParam,
        DetailParam,
        StatusAParam,
        StatusBParam,
        MultiColumnParam,
        HideEmptyParam,
        ParamCount
    };

    // Column identities (the code modulo 100); 0 is a multi-column amount.
    enum Column {
        ColAmount = 0,
        ColYear = 2,
        ColMonth = 3,
        ColDay = 4,
        ColVoucher = 5,
        ColSummary = 6,
        ColDebit = 20,
        ColCredit = 22,
        ColDirection = 23,
        ColBalance = 24,
        ColDebitQty = 30,
        ColCreditQty = 32,
        ColBalanceQty = 34,
        ColDebitPrice = 40,
        ColCreditPrice = 42,
        ColBalancePrice = 44,
        ColOperator = 50
    };

    // Book kinds (other FZ marks become the kind unchanged and read like kind 1).
    enum Kind { AmountBook = 0, QuantityBook = 1, CurrencyBook = 2, ColumnBook = 9 };
    // nOutputMode.
    enum OutputMode { AutoOutput = 0, DetailOutput = 1, MonthOutput = 2 };

    // The query form: what it shows on entry and gives back after OK.
    struct Query {
        // Nonzero: the general ledger's chart (SUBT); 0 the cash journals' (XM).
        int generalLedger = 1;
        // The year (4 characters) and the two months, "YYYYMMMM".
        std::string yearAndMonths;
        std::string account;
        std::string fromMonth;
        std::string toMonth;
        int statusA = 0;
        int statusB = 1;
        int multiColumn = 0;
        int hideEmptyColumns = 1;
        // Several accounts may be chosen; chosen holds them after OK.
        bool multiSelect = false;
        std::vector<std::string> chosen;
    };
    // True after OK. Returns the dialog set before.
    using QueryDialog = std::function<bool(vo::db::Database& db, Query& query)>;
    static QueryDialog SetQueryDialog(QueryDialog dialog);
    // Runs the query form (false without one, or when cancelled).
    static bool RunQueryDialog(vo::db::Database& db, Query& query);

    CZwSanLDoc();
    ~CZwSanLDoc() override;

    // ---- CVoDoc ----

    // The parameters live in the template for the run only.
    bool StoresState() const override { return false; }
    // The document's state is filed under the registered entry 0.
    void OnCloseDocument() override;
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // First month, last month and account, from another document.
    int TakeParams(CStrArray params) override;
    int AskParams(int open) override;
    // Chooses the book and fills it; a code or month the engine refuses is
    // shown and leaves the book empty.
    void LoadRows() override;
    void BuildVisibleColumns(CFormStruct& layout) override;
    // The multi-column book's amount columns and their head blocks go in
    // after the stored or default layout.
    void BeforeColumnArrays(CFormStruct& layout) override;

    // ---- the book ----

    // Looks the account up and chooses the book kind, title, period and
    // auxiliary texts; the structure is rebuilt when the kind changed
    // (the multi-column book rebuilds it when it fills its rows).
    virtual void SelectBookKind();
    // Fills the rows of the current book; returns what the filling gave.
    // Throws CBookFilterError for a code or month the engine refuses.
    virtual int QueryBookRows();
    virtual int PutLedgerRows(const CLedgerTextRowArray& lines);
    virtual int PutQuantityRows(const CQuantityLedgerRowArray& lines);
    virtual int PutColumnRows(int count, const CLedgerColumnRowArray& lines);

    // With the hide-empty switch, drops every column that is nil in every
    // line (from the column lists, the lines and the debit count).
    void DropEmptyColumns(CLedgerColumnRowArray& lines);
    // After the rows are put: an empty row for an empty book, the figures
    // and totals computed, the year in the column heads.
    void FinishRows();

    // SelectBookKind and QueryBookRows; a refusal of the engine is shown and
    // the book stays with one empty row. Returns the filling's result.
    int Requery();

    int BookKind() const { return m_entry.m_nEntry; }
    bool IsGeneralLedger() const { return m_nModule == 1; }
    // The chart table of the module's accounts and its line table.
    int ChartSelector() const { return IsGeneralLedger() ? 1 : 0; }
    const char* LineTable() const { return IsGeneralLedger() ? "P0" : "PX"; }

    // The book's own head fields ("账户代码", "账户名称", "日期", "辅助核算");
    // false, text untouched, for any other field.
    bool GetBookFieldText(const std::string& field, std::string& text) const;

    // Output mode 0, 1 or 2: the detail flag follows; true when it changed
    // (the book then needs a re-query). The template keeps both.
    bool SetOutputMode(int mode);
    // The detail flag an output mode gives for the current book.
    int DetailFlagFor(int mode) const;

    // ---- rows ----

    // The hidden cells of a row: its date and its voucher number.
    std::string RowDate(int row) const;
    std::string RowVoucher(int row) const;
    // Whether the voucher-number column is shown and the row's cell in it holds a number.
    bool HasVoucherNumber(int row) const;
    // The key of the row's voucher ("03_0012": business month of the row's
    // date, "_", voucher number); empty unless the voucher-number column is
    // shown and the row's cell in it holds a number.
    std::string VoucherKeyOfRow(int row) const;

    // ---- on paper ----

    // Inserts the carried-forward lines of a print of rowsPerPage rows a
    // page ("  过  次  页" at a page's last place, "  承  前  页" at the
    // next page's first, with the sums of the movement lines since the last
    // opening or total line; a blank line where a page would end right
    // after a total line). Only for a book of detail lines. The inserted
    // rows' positions are appended to inserted, in order of insertion.
    void InsertCarriedRows(int rowsPerPage, std::vector<int>& inserted);
    // Removes the rows InsertCarriedRows put in (last first) and empties the list.
    void RemoveInsertedRows(std::vector<int>& inserted);
    // The red rules under a printed row of a detail book: 0, 1, or 2 for
    // the year-end line and the year total at the book's end.
    int RuleCount(int row) const;

    // The accounts whose books "print several accounts" prints for the
    // chosen codes: each code's account and every account below it, in the
    // chart's order.
    std::vector<std::string> AccountsToPrint(const std::vector<std::string>& chosen) const;

    // ---- state (the view reads it) ----

    std::string m_sAccount;
    std::string m_sAccountName;
    std::string m_sFromMonth;
    std::string m_sToMonth;
    std::string m_sYearText;
    std::string m_sPeriod;
    std::string m_sAuxName;
    int m_nOutputMode = AutoOutput;
    int m_bDetail = 1;
    int m_bParentAccount = 0;
    int m_bStatusA = 0;
    int m_bStatusB = 1;
    int m_nColumnCount = 0;
    int m_nDebitColumns = 0;
    int m_bMultiColumn = 0;
    int m_bHideEmptyColumns = 1;
    CStrArray m_saColumnCodes;
    CStrArray m_saColumnNames;
    std::vector<int> m_naColumnWidths;

    // The data position of the first multi-column amount cell; -1 when the
    // book has none.
    int m_nFirstAmountCell = -1;

private:
    // The title of the current kind (rule 5 of choosing the book).
    std::string BookTitle() const;
    // Whether the year-end line follows the last line.
    bool CarriesToNextYear() const;
    // The year-end line's date, YYYYMMDD.
    std::string YearEndDate() const;
    // The captions of the quantity and price columns for the current kind.
    std::string QuantityCaption() const;
    std::string PriceCaption() const;
    // A row of the current structure with the line's hidden cells and text cells.
    CStrArray& AppendLineRow(const std::string& year, const std::string& month, const std::string& day,
                             const std::string& voucher, const std::string& summary);
    // Sets a cell by the column's identity, when the column is shown.
    void PutCell(CStrArray& row, int identity, const std::string& text) const;
    void PutNumber(CStrArray& row, int identity, double value, int least, int most) const;
    // An amount figure to the fen, or the sum sentence in place of one that is no amount.
    void PutAmount(CStrArray& row, int identity, double value) const;
    // The direction and balance, unless the line is a year total or the
    // year-end line; false when it shows none.
    bool PutBalance(CStrArray& row, const std::string& voucher, const std::string& summary,
                    double balance) const;
    // Appends the row of a ledger or quantity line: its texts, operator,
    // debit, credit and balance; returns PutBalance's answer.
    template <class Line> bool AppendTurnoverRow(const Line& l);
};

// "本年累计" and "结转下年" lines show no balance; the texts compare without blanks.
bool IsYearClosingCaption(const std::string& summary);
// Splits a caption of 11 GBK bytes or more at its middle with "\" (on a
// character boundary), for a column head of three rows or more.
std::string BreakColumnCaption(const std::string& caption);

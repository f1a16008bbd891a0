#pragma once

// The balance table (余额表) and the balance and turnover table (余额及发生额
// 表) of template 106 (general ledger, module 1: SUBT and P0) and of template
// 126 (cash and bank journals: XM and PX): one row per account of a level,
// with its opening balance, its debit and credit turnover over a date range
// and its closing balance, and for accounts kept with quantities or foreign
// amounts the quantities and unit prices or rates beside the amounts. Every
// figure comes from the book engine's sums in whole fen (and 1/10000 of a
// quantity), so the rows and their totals are exact. The document is
// read-only; its view drills into sub-accounts and back and changes the
// options through the members below, then calls LoadRows.
//
// The parameters are asked in the book query dialog (870), which the widgets
// put in place; the template keeps the last ones for the rest of the run.

#include "foundation/vodata.h"
#include "ledger/books/booksums.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>
#include <vector>

class CBookQuery;

// Debit against credit over the rows of a table: opening and closing
// balances netted (debit positive) and the two turnovers, in fen. Only a
// complete trial balance must balance: the top level of the general ledger,
// next level only, nothing dropped.
struct CBalanceCheck {
    long long openingFen = 0;
    long long debitFen = 0;
    long long creditFen = 0;
    long long closingFen = 0;
    bool applies = false;
    bool overflow = false; // a total did not fit in 64-bit fen

    bool Balanced() const
    {
        return !overflow && debitFen == creditFen && openingFen == 0 && closingFen == 0;
    }
    // "借贷平衡", or "借贷不平：" with the differences; empty when the check does not apply.
    std::string Text() const;
};

class CZwFaShengEDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 106;
    static constexpr int kCashTemplate = 126;

    // The remembered parameters in the template's list.
    enum Param {
        StartParam,
        EndParam,
        AccountParam,
        ScopeParam,
        OptAParam,
        OptBParam,
        DropZeroBalanceParam,
        DropZeroTurnoverParam,
        WithTurnoverParam,
        ParamCount
    };
    // Column identities (the column code modulo 100).
    enum Column {
        ColCode = 2,
        ColName = 3,
        ColOpeningSide = 4,
        ColOpening = 20,
        ColDebit = 23,
        ColCredit = 24,
        ColClosingSide = 25,
        ColClosing = 26,
        ColOpeningQty = 30,
        ColDebitQty = 33,
        ColCreditQty = 34,
        ColClosingQty = 36,
        ColOpeningPrice = 40,
        ColDebitPrice = 43,
        ColCreditPrice = 44,
        ColClosingPrice = 46,
    };
    // The cells each row keeps after its shown cells.
    enum Hidden { HiddenName, HiddenOpening, HiddenClosing, HiddenOpeningQty, HiddenClosingQty, HiddenCount };

    // The book query dialog on the document's parameters; true on OK. Each
    // returns the dialog set before.
    using QueryDialog = std::function<bool(CBookQuery& query)>;
    static QueryDialog SetQueryDialog(QueryDialog dialog);

    // Module 1 reads SUBT and P0, any other XM and PX.
    bool IsGeneralLedger() const { return m_nModule == 1; }
    const char* AccountTable() const { return IsGeneralLedger() ? "Subt" : "XM"; }
    const char* BookTable() const { return IsGeneralLedger() ? "P0" : "PX"; }

    // Debit against credit over the rows shown.
    CBalanceCheck CheckTotals() const;
    // The figures behind row i (in the rows' order).
    const zw::CBookTotals& RowTotals(int row) const { return m_sums.at(static_cast<std::size_t>(row)); }

    // ---- CVoDoc ----

    // The template keeps the parameters for the run, not from run to run.
    bool StoresState() const override { return false; }
    // The stored layout and state belong to entry 0 again.
    void OnCloseDocument() override;
    // Defaults, then the remembered parameters moved into the open year.
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    // The code column is always shown; the others keep their stored state.
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // The book query dialog; 0 when it is cancelled.
    int AskParams(int open) override;
    // The accounts of the level with their sums; the layout follows the kind
    // of table and of accounts (the entry number). A code the engine refuses
    // is shown and leaves no rows.
    void LoadRows() override;
    void BuildVisibleColumns(CFormStruct& layout) override;

    // ---- own operations ----

    // The rows of the accounts and their sums.
    virtual void BuildRowTexts(const CVoDataArray& accounts, const std::vector<zw::CBookTotals>& sums);
    // 1 with the current account in code, 0 at the top level; with up the
    // current account moves to its parent.
    virtual int GetCurrentAccount(std::string& code, int up);
    // 1 when the code has sub-accounts in the chart, else 0; with set (and
    // 1) the code becomes the current account.
    virtual int SetCurrentAccount(const std::string& code, int set);

    // ---- the parameters ----
    std::string m_sAccount;
    std::string m_sAccountName;
    std::string m_sStartDate;
    std::string m_sEndDate;
    std::string m_sScope = "1";
    int m_nOptA = 0;
    int m_nOptB = 1;
    int m_nDropZeroBalance = 0;
    int m_nDropZeroTurnover = 0;
    int m_nWithTurnover = 0;
    // 0 amounts only, 1 quantities, 2 foreign amounts, 3 both.
    int m_nKind = 0;

protected:
    // The state items become count empty texts with the parameters above in
    // their places; a derived table adds its own after them.
    void StoreBookParams(std::size_t count);

private:
    // One block of column heads over data columns first to last (from 0).
    static void AddBlock(CFormStruct& layout, int first, int last, int top, int bottom,
                         const std::string& text);

    std::vector<zw::CBookTotals> m_sums;
};

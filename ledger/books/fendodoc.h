#pragma once

// The result sheet of the book record search, "账簿记录搜索结果": the
// ledger's template 107 (P0 and SUBT) and the cash journals' template 127
// (PX and XM). The conditions are asked in dialog 871 (CBookSearch), which
// the widgets put in place; its statement and caption stay fixed for the
// document's life, and a refresh runs the statement again. The template
// keeps the conditions for the next search of the run.

#include "foundation/vosql.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>

class CBookSearch;

class CFendoDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 107;
    static constexpr int kCashTemplate = 127;
    // The voucher document, which a row of the ledger opens.
    static constexpr int kVoucherTemplate = 100;

    // Column kinds (the column code modulo 100).
    enum Column {
        ColYear = 2,
        ColMonth = 3,
        ColDay = 4,
        ColVoucher = 5,
        ColCode = 6,
        ColName = 7,
        ColSummary = 8,
        ColDirection = 9,
        ColAmount = 20
    };
    // The cells each row keeps after its shown cells.
    enum Hidden { HiddenName, HiddenDate, HiddenCount };

    // Dialog 871 on the search; true when the user opened. Each returns the
    // dialog set before.
    using SearchDialog = std::function<bool(CBookSearch& search)>;
    static SearchDialog SetSearchDialog(SearchDialog dialog);

    bool IsGeneralLedger() const { return m_nModule == 1; }
    const char* AccountTable() const { return IsGeneralLedger() ? "Subt" : "XM"; }

    // The text the code column shows: without a name column the account's
    // name, and the code where there is no name (the total row, an account
    // removed since).
    std::string CodeCellText(int row) const;
    // The voucher key ("MM_NNNN", the business month of the row's date) of a
    // row of the ledger with a voucher number; empty otherwise.
    std::string VoucherKeyOf(int row) const;

    // ---- CVoDoc ----

    bool StoresState() const override { return false; }
    // Nine parameters (the defaults when there were not nine), the year the open one's.
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    // Month, day, code, summary, direction and amount are always shown; the
    // voucher number for the ledger only.
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // Dialog 871; the conditions are remembered when the user opened.
    int AskParams(int open) override;
    // The rows of the statement (the column heads' "#fy" becomes the year).
    void LoadRows() override;
    void BuildVisibleColumns(CFormStruct& layout) override;

    CVoSql m_statement;
    std::string m_sYear;
    std::string m_sCaption;
};

#pragma once

// The voucher summary table (记账凭证汇总表, template 101): the lines of the
// vouchers chosen in the voucher directory summed per account of one level
// of the chart, one row per account with its debit and credit, the first
// and last voucher and their count in the head and a total row that shows
// any imbalance. The user steps down into the sub-accounts of an account
// (the drill code) and back up. Read-only: every load sums again from P0,
// through a selection that lives in a transaction that is rolled back.
//
// The voucher directory is a window of the widgets, which put it in place
// (SetSelectionDialog); it leaves its choice in the template's parameter 8.

#include "sheet/vodoc.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CVozwpzAllDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 101;
    // The voucher directory's parameters, kept in the template for the run.
    static constexpr int kParamCount = 11;
    static constexpr int kSelectionParam = 8;
    static constexpr std::size_t kKeyLength = 7;

    // Column identities.
    enum Column { ColCode = 2, ColName = 3, ColDebit = 20, ColCredit = 22 };

    // The voucher directory in its summing mode on the document: true when
    // it ended with OK (its choice is then in parameter 8). Returns the
    // dialog set before.
    using SelectionDialog = std::function<bool(CVozwpzAllDoc& document)>;
    static SelectionDialog SetSelectionDialog(SelectionDialog dialog);

    CVozwpzAllDoc();
    ~CVozwpzAllDoc() override;

    // ---- CVoDoc ----

    bool StoresState() const override { return false; }
    // One hidden cell (the account name when its column is hidden), the top
    // level, the directory's eleven parameters and the selection of the last run.
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    // The code and the amounts are always shown; the name as the layout says.
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // The voucher directory; opens only with at least one voucher chosen.
    int AskParams(int open) override;
    // The selection summed at the drill code's level, an account's debit
    // and credit in one row. A refused drill code is shown; a database
    // failure propagates.
    void LoadRows() override;

    // ---- the table ----

    // "起始凭证号", "终止凭证号" and "汇总凭证数"; false, text untouched, for
    // any other field.
    bool GetSummaryFieldText(const std::string& field, std::string& text) const;

    // The account code of a row; the name from its column or the hidden cell.
    std::string RowCode(int row) const;
    std::string RowName(int row) const;
    // Whether the row's account has sub-accounts to sum (the code column shown).
    bool CanDrillInto(int row) const;
    // Sums the sub-accounts of the row's account.
    void DrillInto(int row);
    // Goes back up one level; returns the row of the account left (0 when none).
    int DrillBack();

    // The sums of the total row over the rows [first, end), in fen; none
    // for a side past the bound of amounts.
    struct Totals {
        std::optional<long long> debit = 0;
        std::optional<long long> credit = 0;
    };
    Totals SumRows(int first, int end) const;
    // "借-贷=" and the difference when debit and credit differ, else empty;
    // the sum sentence when a side or the difference is past the bound.
    static std::string DifferenceText(const Totals& totals);

    // What the information box shows of an account: that it does not exist,
    // or whether it is a lowest-level account, its code, name and the name
    // of each level of its code.
    std::vector<std::string> AccountDetails(const std::string& code) const;
    // The details of the row's account in the information box, while it is shown.
    void ShowAccountDetails(int row) const;

    // The account whose sub-accounts are summed; empty at the top level.
    std::string m_sDrillCode;
    // The keys of the summed vouchers (TT_CER, 7 characters each).
    std::string m_sSelection;
};

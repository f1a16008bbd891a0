#pragma once

// The view of the voucher summary table (CVozwpzAllDoc): the sheet with one
// total row (the debit and credit sums and, when they differ, "借-贷=" and
// the difference), the head fields of the summed vouchers, the details of
// the account under the caret in the information box, and the commands
// that open an account's ledger, step into its sub-accounts and back, and
// sum again.

#include "sheet/views/widgets/forthview.h"

class CVozwpzAllDoc;

class CVozwpzAllView : public CForthView {
    Q_OBJECT
public:
    enum Command : int {
        kCmdBack = 43012,
        kCmdDrill = 43013,
        kCmdLedger = 43111,
        kCmdRefresh = 43112,
    };
    // The account books the summary opens an account's ledger in.
    static constexpr int kBooksTemplate = 102;

    CVozwpzAllView();
    ~CVozwpzAllView() override;

    CVozwpzAllDoc* Summary() const;

    // ---- the chain's operations ----

    // One total row; the information box is shown.
    void InitLayout() override;
    void OnEnterCell(int row, int col, const std::string& area) override;
    void AdjustFieldText(CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    // The account's name in the code column when the name column is hidden;
    // no "凭证号" field on paper.
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    void DrawTotalsCaption(vo::fw::DrawContext& dc) override;
    void DrawTotalColumnLines(vo::fw::DrawContext& dc) override;
    void DrawTotals(vo::fw::DrawContext& dc) override;

    // ---- commands ----

    // 43111: the account books of the row's account, months 01 to 12.
    void OnOpenLedger();
    // 43013 and 43012.
    void OnDrill();
    void OnBack();
    // 43112.
    void OnRefresh();

private:
    // The rows shown again after the document loaded them; the caret on row.
    void ShowRows(int row);
};

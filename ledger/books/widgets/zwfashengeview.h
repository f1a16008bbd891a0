#pragma once

// The view of the balance table and the balance and turnover table: drilling
// from an account into its sub-accounts and back, the sub-account scope and
// the record and drop options from the context menu, the head fields of the
// current account and the period, and a totals line whose balances are
// netted and shown with their side. At the top level of the general ledger
// the totals line also checks that debit equals credit: the frame's status
// bar tells the outcome, and an unbalanced table is captioned "借贷不平".

#include "sheet/views/widgets/forthview.h"

class CZwFaShengEDoc;

class CZwFaShengEView : public CForthView {
    Q_OBJECT
public:
    enum Command : int {
        kCmdDrill = 43013,
        kCmdBack = 43012,
        kCmdRefresh = 43112,
        kCmdOptA = 43512,
        kCmdOptB = 43513,
        kCmdNextLevel = 43515,
        kCmdAllLevels = 43516,
        kCmdDropZeroBalance = 43517,
        kCmdDropZeroTurnover = 43518,
    };

    CZwFaShengEView();
    ~CZwFaShengEView() override;

    CZwFaShengEDoc* BalanceDoc() const;

    // ---- the chain ----

    // One totals line unless every lower level is listed, then the base layout.
    void InitLayout() override;
    void OnInitialUpdate() override;
    // "账户代码", "账户名称" and "日期" (the period).
    void AdjustFieldText(CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    // Without the name column the code column shows the names.
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    // Only the balances (signed, from the hidden cells) and the turnover add up.
    void AccumulateRow(int row, CTotalRow& totals) override;
    // The balances netted, with their side.
    void DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc) override;
    void DrawTotalsCaption(vo::fw::DrawContext& dc) override;

    // ---- commands ----

    void OnDrill();
    void OnBack();
    void OnRefresh();
    // The option commands: the member changes, the rows are read again.
    void OnOption(int id);
    // Whether the option of the command is set (its check mark).
    bool IsOptionChecked(int id) const;
    // The outcome of the debit and credit check as the status bar shows it.
    QString CheckText() const;

private:
    bool CodeColumnShown() const;
    // Reads the rows again; false when that failed (the user was told).
    bool Fill();
    // The layout of the document's entry again, with its page settings.
    void Relayout();
    void ShowCheck();
};

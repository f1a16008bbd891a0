#pragma once

// The view of the sub-ledger's balance and turnover table: the ledger's
// balance table view with the sub-ledger head texts, quantity totals where
// the grouped dimension allows them and unit prices of the totals.

#include "ledger/books/widgets/zwfashengeview.h"

class CYkFseView : public CZwFaShengEView {
    Q_OBJECT
public:
    void AdjustFieldText(CHeadNoteItem& field) override;

protected:
    void AccumulateRow(int row, CTotalRow& totals) override;
    void DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc) override;
};

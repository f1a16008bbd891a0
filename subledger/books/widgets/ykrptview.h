#pragma once

// The view of the project and unit detail table: head texts, totals that
// count each line once (a group row is not added beside its rows) and
// 刷新 (43112) in the context menu.

#include "sheet/views/widgets/forthview.h"

class CYkRptView : public CForthView {
    Q_OBJECT
public:
    CYkRptView();
    void AdjustFieldText(CHeadNoteItem& field) override;

protected:
    void AccumulateRow(int row, CTotalRow& totals) override;
    void AddContextMenuItems(QMenu* popup) override;
};

#pragma once

// The view of the book record search: the conditions in the head field
// "条件", the account names in the code column when the name column is not
// shown, "查凭证" (opens the voucher of the current row of the ledger in the
// voucher window, template 100) and "刷新" (runs the search again).

#include "sheet/views/widgets/forthview.h"

class CFendoDoc;

class CFendoView : public CForthView {
    Q_OBJECT
public:
    enum Command : int { kCmdVoucher = 43111, kCmdBack = 43012, kCmdRefresh = 43112 };

    CFendoView();
    ~CFendoView() override;

    CFendoDoc* SearchDoc() const;

    void AdjustFieldText(CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;

    // Command 43111.
    void OnOpenVoucher();
};

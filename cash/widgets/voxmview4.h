#pragma once

// The reconciliation statement (template 129) on screen and paper: read
// only, no total row, 刷新 computes it again.

#include "sheet/views/widgets/forthview.h"

class CVoxmDoc4;

class CVoxmView4 : public CForthView {
    Q_OBJECT
public:
    CVoxmView4();
    CVoxmDoc4* StatementDoc() const;

    void InitLayout() override;
    void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
};

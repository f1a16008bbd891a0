#pragma once

// The view of the operation-log document: the sheet view with the log's own
// head fields (task, thread, computer, user and working time) filled from
// the document's task.

#include "sheet/views/widgets/forthview.h"

class CVoLogView : public CForthView {
    Q_OBJECT
public:
    CVoLogView();
    ~CVoLogView() override;

    void AdjustFieldText(CHeadNoteItem& field) override;
};

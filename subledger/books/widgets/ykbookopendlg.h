#pragma once

// Dialog 959 "打开" in its detail-book variant: the pickers of CYkPickDlg
// with the months, the unreviewed lines and the multi-column mode. The
// rules are CYkBookQuery's.

#include "subledger/widgets/ykpickdlg.h"

class CYkBookOpenDlg : public CYkPickDlg {
    Q_OBJECT
public:
    CYkBookOpenDlg(CYkBookQuery& query, QWidget* parent = nullptr);
    ~CYkBookOpenDlg() override;

    // Runs the dialog on the query; true on OK.
    static bool Run(CYkBookQuery& query);

protected:
    bool Validate() override;
};

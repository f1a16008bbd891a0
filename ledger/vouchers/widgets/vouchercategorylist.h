#pragma once

// The class list of the voucher-class dialog: one row per voucher class of
// the year file (class letters, name), with add, modify, delete, copy and
// paste from another year file (clipboard format 522). Every change goes to
// the year file at once and the list is filled again from it.

#include "ledger/vouchers/voucher.h"
#include "ledger/widgets/yearfilelist.h"

class CVoucherCategoryList : public CYearFileList {
    Q_OBJECT
public:
    explicit CVoucherCategoryList(QWidget* parent = nullptr);

    // One per row, in code order.
    CCodeNameArray m_classes;

    void Reload();
    // Selects only the row of the code and shows it; false when there is none.
    bool SelectCode(const std::string& code);

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

protected:
    int GetListNumber() override;
    void GetIcons(QList<QIcon>& icons) override;
};

#pragma once

// Dialog 875 "设置凭证类别...": the voucher classes of the open year file in
// a list with 新增, 修改 and 删除 beside it. A year file that has vouchers
// but no class can get none; the dialog then says so and closes.

#include "ledger/vouchers/widgets/vouchercategorylist.h"
#include "ui/widgets/vodlg.h"

#include <QPushButton>

class CVoucherCategoryDlg : public CVoDlg {
    Q_OBJECT
public:
    explicit CVoucherCategoryDlg(vo::db::Database* db, QWidget* parent = nullptr);
    ~CVoucherCategoryDlg() override;

    // The set-up command 43504: runs the dialog modally on the year file.
    static void Run(vo::db::Database& db);

    CVoucherCategoryList& List() { return m_list; }
    QPushButton* Button(int id) const { return DlgItem<QPushButton>(id); }

protected:
    bool OnInitDialog() override;

private:
    void UpdateButtons();
    void RunOnList(int command);

    CVoucherCategoryList m_list;
};

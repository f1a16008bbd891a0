#pragma once

// The item directory of the linked data set (dialog 917, "存货目录..."):
// the groups and items of CH level by level, for picking an item or group
// code in the link dialog and, with the right 0702, for adding, changing
// and deleting them (dialog 918). Each change is one transaction on the
// linked file.

#include "ui/widgets/codelistdlg.h"

class CInventoryDirDlg : public CCodeListDlg {
public:
    CInventoryDirDlg(vo::db::Database* linked, int mode, const QString& code, QWidget* parent = nullptr);

protected:
    void InitColumns() override;
    void FillList() override;
    bool CodeExists(const QString& code) override;
    bool IsCodeReferenced(const QString& code) override;
    bool IsLowestCode(const QString& code) override;
    bool CanDrillDown(const QString& code) override;
    bool EditCode(QString& code, bool bNew) override;
    bool CanDeleteCode(const QString& code) override;
    void DeleteCode(const QString& code) override;

private:
    bool m_bEditRight = false;
};

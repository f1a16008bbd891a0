#pragma once

// Dialog 904 "工资表格式和工资项目": the pay formats on the left and the
// items of the one chosen format on the right, with new, modify, delete,
// copy and paste between year files (clipboard 533 formats, 535 items) and
// the clearing of a year's values of items (44105). Every change is logged
// under 600.

#include "ledger/widgets/yearfilelist.h"
#include "payroll/gzdefs.h"
#include "ui/widgets/vodlg.h"

#include <functional>
#include <vector>

class CPayFormatList : public CYearFileList {
    Q_OBJECT
public:
    explicit CPayFormatList(QWidget* parent = nullptr);
    std::vector<CGzFmtRec> m_recs;
    void Refill();
    void OnNew() override;
    void OnOpen() override { OnModify(); }
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

protected:
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override { return 533; }
};

class CPayItemList : public CYearFileList {
    Q_OBJECT
public:
    static constexpr int ID_CLEAR_VALUES = 44105;
    explicit CPayItemList(QWidget* parent = nullptr);
    // The format shown; empty unless exactly one format is chosen.
    std::string m_fmt;
    std::vector<CGzColRec> m_recs;
    void Refill();
    bool OnCommand(int nId) override;
    void OnNew() override;
    void OnOpen() override { OnModify(); }
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;
    void OnClearYearValues();

protected:
    int CollectSelectedTexts(QStringList& texts) override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override { return 535; }
};

class CPayFormatItemDlg : public CVoDlg {
    Q_OBJECT
public:
    // The buttons under the lists.
    static constexpr int kFormatNew = 1017, kFormatModify = 1018, kFormatDelete = 1019;
    static constexpr int kItemNew = 1020, kItemModify = 1021, kItemDelete = 1022;

    explicit CPayFormatItemDlg(vo::db::Database& db, QWidget* parent = nullptr);
    static void Run(vo::db::Database& db);

    CPayFormatList m_formats;
    CPayItemList m_items;

    // The item list follows the format chosen alone.
    void FormatsChanged();

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    std::function<void()> m_updateItemButtons;
};

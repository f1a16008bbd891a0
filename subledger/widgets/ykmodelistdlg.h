#pragma once

// Dialog 952 "设置核算模式": the accounts kept by project or unit (OP "a")
// with their modes and balance sides. In manage mode (0) the list adds,
// changes and frees accounts through dialog 953 (right "11" of module 1);
// in pick mode (1) OK returns the chosen account.

#include "ledger/accounts/zwsubt.h"
#include "ledger/widgets/yearfilelist.h"
#include "ui/widgets/vodlg.h"

class CYkModeList : public CYearFileList {
    Q_OBJECT
public:
    explicit CYkModeList(QWidget* parent = nullptr);

    int m_nMode = 0;
    // One per row, in code order.
    std::vector<std::string> m_codes;

    void Fill();
    void SelectCode(const std::string& code);
    std::string SelectedCode() const;

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void GetIcons(QList<QIcon>& icons) override;
};

class CYkModeListDlg : public CVoDlg {
    Q_OBJECT
public:
    // The buttons under the list.
    static constexpr int kNewButton = 1017, kModifyButton = 1018, kDeleteButton = 1019, kOpenButton = 1020,
                         kCloseButton = 2;

    CYkModeListDlg(int mode, const std::string& code, vo::db::Database* db, QWidget* parent = nullptr);
    ~CYkModeListDlg() override;

    // Command 43804: the manage mode on the year file.
    static void Run(vo::db::Database& db);

    CYkModeList& List() { return m_list; }
    // Open in pick mode presses OK.
    void PressOk() { OnOK(); }
    // After OK in pick mode: the chosen account.
    CZwSubt m_account{1};

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CYkModeList m_list;
    std::string m_startCode;
};

#pragma once

// Dialog 957 "单位或部门": the units and departments of the year file with
// their code length. Plainly it adds, changes and deletes units through
// dialog 958 (right "0111"); picking, OK returns the chosen unit; in the
// opening-balance mode it lists every unit's opening of one account and
// its projects, entered through dialog 958.

#include "ledger/widgets/yearfilelist.h"
#include "subledger/ykdw.h"
#include "ui/widgets/vodlg.h"

class QComboBox;
class QLabel;
class CYkDwListDlg;

class CYkDwList : public CYearFileList {
    Q_OBJECT
public:
    CYkDwList(CYkDwListDlg& dlg, QWidget* parent = nullptr);

    void Fill();
    std::string SelectedCode() const;
    void SelectCode(const std::string& code);

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

protected:
    bool IsCommandEnabled(int nId) override;
    void GetIcons(QList<QIcon>& icons) override;
    int GetListNumber() override { return 540; }

private:
    CYkDwListDlg& m_dlg;
    std::vector<std::string> m_codes;
};

class CYkDwListDlg : public CVoDlg {
    Q_OBJECT
    friend class CYkDwList;

public:
    // The buttons under the list beside 打开 and 关闭.
    static constexpr int kNewButton = 1017, kModifyButton = 1018, kDeleteButton = 1019;

    CYkDwListDlg(bool picking, const std::string& code, vo::db::Database* db, QWidget* parent = nullptr);
    ~CYkDwListDlg() override;

    // Command 43803: the plain list on the year file.
    static void Run(vo::db::Database& db);
    // The opening balances of the account and projects by unit.
    void SetBalanceMode(const std::string& account, const std::string& project0, const std::string& project1);

    CYkDwList& List() { return m_list; }
    QComboBox* CodeLengthCombo() const { return m_pLength; }
    QLabel* TotalText() const { return m_pTotal; }
    // After OK in picking mode: the chosen unit.
    CYkDw m_unit;

    bool m_bPicking;
    bool m_bBalance = false;
    std::string m_account;
    std::string m_projects[2];

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ChangeCodeLength();

    vo::db::Database* m_pDatabase;
    std::string m_startCode;
    CYkDwList m_list;
    QComboBox* m_pLength = nullptr;
    QLabel* m_pTotal = nullptr;
};

#pragma once

// Dialog 965 "报入数据管理" (command 43815): every unit with a mark when it
// has reported-in lines in the chosen month, and its account set's folder;
// the context menu deletes a month's or the year's reported-in data of the
// chosen units (43816, 43817) or pulls them from the units' own account sets
// (43818).

#include "ledger/widgets/yearfilelist.h"
#include "subledger/ykdw.h"
#include "ui/widgets/vodlg.h"

#include <string>
#include <vector>

class QComboBox;
class CYkImportListDlg;

class CYkImportList : public CYearFileList {
    Q_OBJECT
public:
    static constexpr int kCmdDeleteMonth = 43816;
    static constexpr int kCmdDeleteYear = 43817;
    static constexpr int kCmdPull = 43818;

    explicit CYkImportList(CYkImportListDlg& dlg, QWidget* parent = nullptr);

    void Fill();
    std::vector<std::string> SelectedCodes() const;
    void SelectCodes(const std::vector<std::string>& codes);
    bool OnCommand(int nId) override;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    int GetListNumber() override { return 541; }

private:
    void DeleteReported(bool wholeYear);
    void Pull();

    CYkImportListDlg& m_dlg;
    CYkDwArray m_units;
};

class CYkImportListDlg : public CVoDlg {
    Q_OBJECT
    friend class CYkImportList;

public:
    explicit CYkImportListDlg(vo::db::Database* db, QWidget* parent = nullptr);
    ~CYkImportListDlg() override;

    static void Run(vo::db::Database& db);

    CYkImportList& List() { return m_list; }
    QComboBox* MonthCombo() const { return m_pMonth; }
    const std::string& Month() const { return m_month; }
    // The month chosen in the combo ("MM"; empty when none).
    void ChooseMonth(int index);

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    vo::db::Database* m_pDatabase;
    CYkImportList m_list;
    QComboBox* m_pMonth = nullptr;
    std::string m_month;
};

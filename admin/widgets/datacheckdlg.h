#pragma once

// Dialog 797 "数据关系检测...": the check themes of the open year file, their
// evaluation for a business month with an outcome icon per row, and dialog
// 798 that adds or changes one theme.

#include "admin/datacheck.h"
#include "ui/widgets/posdialog.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include <functional>

class QComboBox;
class QPushButton;
class CMaskEdit;
class CRootApp;
class CDataCheckDlg;

class CDataCheckList : public CVoListCtrl {
    Q_OBJECT
public:
    CDataCheckList(CDataCheckDlg& dlg, QWidget* pParent);
    // Fills the list from the year file; with keep set the rows that were
    // selected stay selected.
    virtual void Reload(bool bKeepSelection);

protected:
    int GetListNumber() override { return CDataCheck::kListNumber; }
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnCopy() override;
    void OnPaste() override;

private:
    CDataCheckDlg& m_dlg;
};

class CDataCheckDlg : public CVoDlg {
    Q_OBJECT
public:
    CDataCheckDlg(CRootApp& app, vo::db::Database& db, QWidget* pParent = nullptr);

    CDataCheckList* List() const { return m_pList; }
    QComboBox* MonthBox() const { return m_pMonth; }
    CDataCheck& Engine() { return m_check; }
    CRootApp& App() { return m_app; }
    // Per row as of the last reload.
    std::vector<int> m_statuses;
    std::vector<int> m_numbers;

    void OnEvaluate();
    void OnVariables();
    QPushButton* RunButton() const { return m_pRun; }
    // After the list was filled: the check needs a theme.
    void UpdateRunButton();

    // Replaces dialog 798 (tests answer it): true when confirmed.
    using ThemeHook = std::function<bool(bool bAdd, int& nNumber)>;
    static ThemeHook SetThemeHook(ThemeHook hook);
    bool RunThemeDialog(bool bAdd, int& nNumber);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnEnterKey() override;

private:
    CRootApp& m_app;
    CDataCheck m_check;
    CDataCheckList* m_pList = nullptr;
    QComboBox* m_pMonth = nullptr;
    QPushButton* m_pVars = nullptr;
    QPushButton* m_pRun = nullptr;
};

class CDataCheckThemeDlg : public CPosDialog {
    Q_OBJECT
public:
    CDataCheckThemeDlg(CDataCheck& check, bool bAdd, int nNumber, QWidget* pParent = nullptr);

    // After OK: the stored number.
    int m_nNumber;
    CMaskEdit* NumberEdit() const { return m_pNumber; }
    CMaskEdit* ThemeEdit() const { return m_pTheme; }
    CMaskEdit* FormulaEdit() const { return m_pFormula; }

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    CDataCheck& m_check;
    bool m_bAdd;
    int m_nOpening;
    CMaskEdit* m_pNumber = nullptr;
    CMaskEdit* m_pTheme = nullptr;
    CMaskEdit* m_pFormula = nullptr;
};

// Command 43123, for an operator holding "0003" or "0004".
void RunDataCheck(CRootApp& app, QWidget* pParent);

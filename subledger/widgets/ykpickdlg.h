#pragma once

// Dialog 959 "打开": a sub-ledger account (its picker is the list of
// accounting modes, dialog 952) with a first and second project and a unit,
// each with its picker (dialogs 955 and 957). CYkPickDlg holds the pickers;
// the detail book's variant adds months and columns, the opening-balance
// variant chooses what 43808 to 43810 enter. The rules are CYkBookQuery's.

#include "subledger/books/ykbookquery.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CYkPickDlg : public CVoDlg {
    Q_OBJECT
public:
    CYkPickDlg(bool book, CYkBookQuery& query, QWidget* parent = nullptr);
    ~CYkPickDlg() override;

    CYkBookQuery& Query() { return m_query; }
    // Dimension 1, 2 the projects, 3 the unit.
    virtual bool IsPickerEnabled(int /*dimension*/) const { return true; }
    // The picker of dimension 0, 1 (projects) or 2 (unit).
    void Pick(int dimension);

    CMaskEdit* m_pAccount = nullptr;
    CMaskEdit* m_pCode[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_pPick[3] = {nullptr, nullptr, nullptr};

protected:
    bool OnInitDialog() override;

    void OnAccountChanged();
    void OnCodesChanged();
    void OnMultiColumn();
    void PickAccount();

    bool m_bBook;
    CYkBookQuery& m_query;
    QLineEdit* m_pAccountName = nullptr;
    QLineEdit* m_pName[3] = {nullptr, nullptr, nullptr};
    QComboBox* m_pFrom = nullptr;
    QComboBox* m_pTo = nullptr;
    QCheckBox* m_pUnreviewed = nullptr;
    QCheckBox* m_pMultiColumn = nullptr;
    QComboBox* m_pColumnMode = nullptr;
    QCheckBox* m_pHideEmpty = nullptr;
};

// The opening-balance variant: the dimension entered (0 first project,
// 1 second project, 2 unit) has its edit and picker disabled.
class CYkInitBalanceDlg : public CYkPickDlg {
    Q_OBJECT
public:
    CYkInitBalanceDlg(int dimension, CYkBookQuery& query, QWidget* parent = nullptr);

    bool IsPickerEnabled(int dimension) const override { return dimension != m_nDimension + 1; }

    // Commands 43808, 43809 (dimension 0, 1: the project list in its balance
    // mode) and 43810 (2: the unit list in its balance mode), each round
    // after this dialog, until it is cancelled.
    static void RunOpeningBalances(vo::db::Database& db, int dimension);

protected:
    bool Validate() override;

private:
    int m_nDimension;
};
